/*
 * Runs the popup that edits the open file's notes in a grid with a memo beside it. AfterPresent
 * opens the model on the file and fills the grid; a cell click asks the model what to do and may
 * load the memo, and leaving the memo hands typed text back to the model. Changes stay in the
 * model until DoDone writes them to the file and saves. m_memoEdited separates typing from text
 * set by code, and m_ended stops late events once the popup is finishing.
 */
#include "screens/files/notes/SubControllerFileNotes.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "screens/files/notes/SubViewFrmAreaItemNotes.h"
#include "shell/screenkit/PromptService.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// Tells the popup when the memo loses the focus.
class TFocusOutFilter : public QObject {
public:
    TFocusOutFilter(QObject* parent, std::function<void()> onFocusOut)
        : QObject(parent), m_onFocusOut(std::move(onFocusOut))
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onFocusOut();
        // The base class returns false, so the memo still receives the event and handles its own
        // loss of focus.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusOut;
};

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable stops typing in the grid itself; text is changed through the
    // memo.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TSubControllerFileNotes::TSubControllerFileNotes(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_dto(std::make_unique<TSubControllerFileNotesDTO>()),
      m_posted(context.scheduler)
{ }

TSubControllerFileNotes::~TSubControllerFileNotes() = default;

QWidget* TSubControllerFileNotes::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmAreaItemNotes(cover);
    SetDoneButton(m_view->btnDone());
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    // cellClicked reports the row first, while DoCellClick takes the column first.
    QObject::connect(m_view->sgNotes(), &QTableWidget::cellClicked, Receiver(),
                     [this](int row, int column) { DoCellClick(column, row); });
    // This fires for setPlainText as well as for typing, which is why SetMemo resets the flag
    // afterwards.
    QObject::connect(m_view->Memo1(), &QPlainTextEdit::textChanged, Receiver(), [this] { m_memoEdited = true; });
    m_view->Memo1()->installEventFilter(new TFocusOutFilter(Receiver(), [this] { DoMemoExit(); }));
    return m_view;
}

void TSubControllerFileNotes::AfterPresent()
{
    m_view->lblTitle()->setText(QStringLiteral("Notes for %1").arg(m_dto->title));
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open."));
    m_model.Open(*file);
    m_view->SizeColumns();
    UpdateGrid();
    // Shown only after the grid is filled, so a read error does not keep the popup from presenting
    // its rows.
    if (!m_model.ReadError().isEmpty())
        m_context.prompts.ShowMessage(m_model.ReadError());
}

void TSubControllerFileNotes::UpdateGrid()
{
    if (!m_view)
        return;
    QTableWidget* grid = m_view->sgNotes();
    // Keeps the grid's signals quiet until this method returns, so replacing cells and resetting
    // the selection triggers no handlers.
    const QSignalBlocker quiet(grid);
    grid->setUpdatesEnabled(false);
    const std::vector<TFileNotesRow> rows = m_model.Rows();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        QTableWidgetItem* picture = Cell(QString());
        picture->setIcon(TSubViewFrmAreaItemNotes::Picture(rows[r].picture));
        grid->setItem(r, 0, picture);
        grid->setItem(r, 1, Cell(rows[r].text));
        grid->setItem(r, 2, Cell(rows[r].date));
        QTableWidgetItem* readOnly = Cell(rows[r].readOnly);
        readOnly->setTextAlignment(Qt::AlignCenter);
        grid->setItem(r, 3, readOnly);
    }
    grid->setUpdatesEnabled(true);
    grid->clearSelection();
    // No row is selected after a rebuild, so SelectedRow gives -1 until the user picks one.
    grid->setCurrentCell(-1, -1);
}

int TSubControllerFileNotes::SelectedRow() const
{
    const QList<QTableWidgetItem*> selected = m_view->sgNotes()->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void TSubControllerFileNotes::SetMemo(const QString& text)
{
    m_view->Memo1()->setPlainText(text);
    // Must follow setPlainText, whose textChanged signal has just set the flag. The other way
    // round, loaded text would count as typed and be handed to the model on leaving the memo.
    m_memoEdited = false;
}

void TSubControllerFileNotes::DoCellClick(int column, int row)
{
    if (m_ended || !m_view)
        return;
    const TFileNotesClick click = m_model.CellClick(column, row);
    if (click.setMemo)
        SetMemo(click.memoText);
    if (click.showReadOnlyMessage)
        m_context.prompts.ShowMessageAndWait(TFileNotesModel::kReadOnlyMessage);
    // Posted rather than run inside the click being handled; DoDone and DoCancel drop it if it is
    // still waiting.
    if (click.rebuild)
        m_posted.Post(kRebuildDelay, [this] { UpdateGrid(); });
}

void TSubControllerFileNotes::DoMemoExit()
{
    // Only what was typed counts: leaving the memo untouched adds nothing.
    if (m_ended || !m_view || !m_memoEdited)
        return;
    // Cleared before the model is called, so a further focus loss, or the call from DoDone, does
    // not hand over the same text twice.
    m_memoEdited = false;
    const int row = SelectedRow();
    const QString text = m_view->Memo1()->toPlainText();
    // True from the model means the rows must be built again, which also clears the selection.
    // Otherwise only the text cell of the selected row is updated and the selection stays; with no
    // selection, or on the plus row, the grid is left alone.
    if (m_model.MemoExit(row, text)) {
        UpdateGrid();
    } else if (row >= 0 && !m_model.IsPlusRow(row)) {
        if (QTableWidgetItem* cell = m_view->sgNotes()->item(row, 1))
            cell->setText(text);
    }
}

bool TSubControllerFileNotes::DoDone()
{
    // What was typed last counts even when the memo still has the focus.
    DoMemoExit();
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    try {
        m_model.Done(*file);
        // Set before the save so that a focus loss or click arriving meanwhile is ignored. It has
        // to come after DoMemoExit, which does nothing once the flag is set.
        m_ended = true;
        m_posted.Cancel();
        m_context.application.SaveAnchor();
    } catch (...) {
        // The popup stays for another try or Cancel (the Done's put back
        // leaves the file nothing of it that a later save would store).
        m_ended = false;
        throw;
    }
    return true;
}

// Writes nothing to the file: the model's changes are just not stored. Setting the flag also makes
// a later focus loss of the memo do nothing.
void TSubControllerFileNotes::DoCancel()
{
    m_ended = true;
    m_posted.Cancel();
}
