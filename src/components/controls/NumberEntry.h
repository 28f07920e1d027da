#pragma once

// How every box that takes a number takes it ('.' as the decimal mark,
// whatever the locale). The box never changes what was typed: a text that
// is not a number the box can hold (a comma, a space, a letter, a second
// point, a sign where the box takes none, too many decimals, a number out
// of the box's range) is not mended, cut or dropped a key at a time:
// dropped, the digits after a comma would join the ones before and "12,5"
// would read as 125. It stays in the text, the text is shown as no number
// and a message under the box says what the box takes. Until the text is
// mended, the box reads as it read when the edit began, so what is stored
// is exactly the number typed or what was there.
//
// Only typed text is refused. A text the program put in the box (a stored
// number, shown with ExactFloatText so that it reads back as itself) stands
// as it is, even where the box would not let it be typed: a stored negative
// in a box that takes no sign, more decimals than the box takes. It is
// neither marked nor read as anything else.
//
// Every box that takes a number (the number box, the generated editors, the
// count, hours, cost and percentage edits) is an entry with the characters it
// takes and, where the box has them, its decimals and range, never a validator
// of its own; readers take NumberText. Boxes for amounts that cannot be
// negative (hours, demand, counts, costs, lengths) take no sign; in the
// generated editors every whole number counts as such, decided in one place
// (IsNeverNegative, shell/detailview/LayoutStrategyOneColumn.cpp). A stored
// number is shown through ShowNumber, NullableDoubleToStr or FloatValueText,
// all ExactFloatText, and a screen or popup filled for a file gives every box
// its stored number (or its empty text), so no text stays from another file or
// an earlier visit.
//
// Done (TPopupHost::Done), a screen's leave (IViewHost::RefusesToLeave) and
// every button or row (TActionGuard) do not act while a box of their screen or
// popup holds a refused text; Cancel and closing the window still leave,
// saving nothing, and the box keeps its value. The message is measured with
// its border and padding at the width it stands at, so no line of it is cut,
// and it is scrolled into view with the box (the words under the last box of a
// scroll area stand below what it shows). The program's application object
// (TQernApplication) installs TActionGuard and TWheelGuard before any widget
// exists; the test entry point installs them for every widget test executable
// that links the components, so screens and popups built without the
// application object take input as the program does.

#include "components/controls/LayoutRoom.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <limits>
#include <optional>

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

// What a box takes: its characters decide the kind (a point: decimals; a
// minus: a sign), the box adds its decimals and range.
struct TNumberRule {
    bool decimals = true;
    bool sign = false;
    int maxDecimals = -1; // any number of them
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool takesEmpty = true; // an empty text is "nothing" (a nullable value, or the reader's own default)
};

// How a text reads in a box of the rule: taken, with its exact number (0
// for an empty text), or refused with the message that says what the box
// takes. Only ASCII digits, one '.', a leading sign: no exponent, no
// separators, no other script's digits or minus signs.
struct TNumberReading {
    bool taken = false;
    double value = 0;
    QString refusal;
};
TNumberReading ReadNumberText(const QString& text, const TNumberRule& rule);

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
    // The box's decimals (-1: any) and range, beside what its characters say.
    void SetLimits(int maxDecimals, double minimum, double maximum);
    void SetTakesEmpty(bool takesEmpty);
    const TNumberRule& Rule() const { return m_rule; }

    // The text is one the user typed that is no number this box can hold.
    bool HoldsRefused() const;
    // The text is the one the user typed last (not one the program set).
    bool ShowsTyped() const;
    // The text the box's number is read from: what it shows, or while it
    // holds a refused text, what it held when this edit began.
    QString NumberText() const;
    // Shows a stored number (none: an empty box) in the text that reads back
    // as exactly that number.
    void ShowNumber(std::optional<double> number);
    // The message the box shows now, empty when it shows none.
    QString RefusalText() const;
    // Shows the message again (a button that will not take the text).
    void ShowRefusal();

    // The first box under root that holds a refused text; null when there
    // is none. A box counts whether or not it is in view: one in a collapsed
    // section, on a tab or page not shown or scrolled away counts. One on a
    // screen not shown (a page marked as a scope of its own), or hidden by
    // its screen, does not.
    static TNumberEntry* RefusedIn(const QWidget* root);
    // Every box under root that holds a refused text, counted as RefusedIn
    // counts them, oldest first.
    static QList<TNumberEntry*> AllRefusedIn(const QWidget* root);
    // What Done, Apply or a saving leave does first: while a box under root
    // holds a refused text, it is brought into view (its section opened, its
    // tab shown, scrolled to), takes the focus and shows its message again,
    // and the caller does not act. True when one did.
    static bool RefuseIfAnyIn(const QWidget* root);

    // The screen or popup a widget belongs to: its nearest ancestor marked
    // with MarkScope (a popup's frame, a screen's page), else its window; a
    // drop-down's list or a calendar belongs to the box it drops from.
    static QWidget* ScopeOf(const QWidget* widget);
    static void MarkScope(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNumberEntry(QLineEdit* edit, const QString& takes, QWidget* box);
    // Takes note of a text the program set since the entry last looked.
    void NoteProgramText();
    void BeginEdit();
    void HideRefusal();
    void Mark(bool marked);
    // Opens what hides the box and scrolls it into view.
    void Reveal();
    // The message below the box, else above or beside it: where it covers
    // no other input; where every such place would, in room made under the
    // box in its form's layout.
    void PlaceRefusal();

    QLineEdit* m_edit;
    QWidget* m_box;
    QString m_takes;
    TNumberRule m_rule;
    QString m_typed; // the text last typed
    bool m_hasTyped = false; // typed since the program last set a text
    QString m_shown; // the text the program set last
    // What the box held when this edit began, and the text last seen (a
    // text set with signals blocked shows as a difference at the next key).
    QString m_editStart;
    QString m_lastSeen;
    bool m_marked = false;
    QColor m_unmarkedText;
    // On the box's scroll content or else its screen or popup, so that it
    // stands beside the box in the gaps between its neighbours and scrolls
    // with it; it goes with the entry.
    QPointer<QLabel> m_refusal;
    // The box's ancestors below the message's host, watched while the
    // message shows: a move of one moves the box.
    QList<QPointer<QWidget>> m_watched;
    // Room under the box while its message needs it, and the placing under
    // way (the room's own relayout moves the watched ancestors).
    TLayoutRoomBelow m_room;
    bool m_placing = false;
};

// The text a reader takes from a number edit: the entry's number text, or
// the edit's text where it has no entry.
QString NumberTextOf(const QLineEdit* edit);
