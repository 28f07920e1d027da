#pragma once

// How every box that takes a number takes it ('.' as the decimal mark,
// whatever the locale). A character the box does not take (a comma, a
// space, a letter, a point in a box of whole numbers) is not dropped
// silently: dropped, the digits after it would join the ones before and
// "12,5" would read as 125. It stays in the text, the text is shown as no
// number and a message under the box says what the box takes. Until the
// text is mended, the box reads as it read when the edit began, so what is
// stored is what the user meant or what was there.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The characters of the usual kinds of box.
inline const QString kWholeNumberCharacters = QStringLiteral("0123456789");
inline const QString kSignedWholeNumberCharacters = QStringLiteral("0123456789-+");
inline const QString kDecimalNumberCharacters = QStringLiteral("0123456789.");
inline const QString kSignedDecimalNumberCharacters = QStringLiteral("0123456789.-+");

// What a box says when its text holds a character it does not take.
QString NumberBoxSeparatorText();
QString WholeNumberBoxText();

class TNumberEntry : public QObject {
public:
    // Makes the edit a box that takes the characters given. The message
    // stands under `box` (the spin box or combo box the edit belongs to;
    // the edit itself by default). The entry lives as long as the edit.
    static TNumberEntry* Attach(QLineEdit* edit, const QString& takes, QWidget* box = nullptr);
    // The entry of an edit, or of the spin box or combo box holding it; null when it has none.
    static TNumberEntry* Of(const QObject* editOrBox);
    // Every entry alive now, oldest first: every number box of the program
    // is one, so a sweep over them covers a box added later.
    static QList<TNumberEntry*> All();

    ~TNumberEntry() override;

    QLineEdit* Edit() const { return m_edit; }
    QWidget* Box() const { return m_box; }
    const QString& Takes() const { return m_takes; }
    void SetTakes(const QString& takes);

    // The text holds a character the box does not take.
    bool HoldsRefused() const;
    // The text the box's number is read from: what is typed, or while it
    // holds a refused character, what the box held when this edit began.
    QString NumberText() const;
    // The message the box shows now, empty when it shows none.
    QString RefusalText() const;
    // Shows the message again (a button that will not take the text).
    void ShowRefusal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNumberEntry(QLineEdit* edit, const QString& takes, QWidget* box);
    void TextChanged(bool byUser);
    void BeginEdit();
    void HideRefusal();
    void Mark(bool marked);

    QLineEdit* m_edit;
    QWidget* m_box;
    QString m_takes;
    // What the box held when this edit began, and the text last seen (a
    // text set with signals blocked shows as a difference at the next key).
    QString m_editStart;
    QString m_lastSeen;
    bool m_userEdit = false;
    bool m_marked = false;
    QColor m_unmarkedText;
    // On the box's window, so that it may stand below the box over its
    // neighbours; it goes with the entry.
    QPointer<QLabel> m_refusal;
};

// The text a reader takes from a number edit: the entry's number text, or
// the edit's text where it has no entry.
QString NumberTextOf(const QLineEdit* edit);
