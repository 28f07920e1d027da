#include "FakeTimerService.h"

#include "components/listview/ListSelectionObserver.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Records the text of every row it is told about ("-" for no row).
class TRecordingObserver : public IQXListSelectionObserver {
public:
    void SelectedRowChanged(TQXListViewHost&, TQXListViewItem* row) override
    {
        Told.push_back(row ? row->Text() : QStringLiteral("-"));
    }
    std::vector<QString> Told;
};

std::unique_ptr<TQXListView> MakeList(int count)
{
    auto list = std::make_unique<TQXListView>();
    list->resize(320, 440);
    for (int i = 0; i < count; ++i)
        list->Items().Add()->SetText(QStringLiteral("Row %1").arg(i));
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list->PaintTo(painter); // builds the rows' objects, as a shown list has them
    return list;
}

using TTold = std::vector<QString>;

} // namespace

TEST(ListSelectionObserver, ToldOncePerChangeWhateverMovedTheSelection)
{
    FakeTimerService clock;
    auto list = MakeList(10);
    TRecordingObserver observer;
    list->AddSelectionObserver(&observer);
    list->AddSelectionObserver(&observer); // added once only

    // A click: press and release on row 3.
    const QPointF row3(100, 3 * 44 + 10);
    list->MouseDown(TMouseButton::Left, {}, row3);
    list->MouseUp(TMouseButton::Left, {}, row3);
    clock.Advance(0.016);
    EXPECT_EQ(observer.Told, TTold({"Row 3"}));

    // Clicking the selected row again changes nothing.
    list->MouseDown(TMouseButton::Left, {}, row3);
    list->MouseUp(TMouseButton::Left, {}, row3);
    clock.Advance(0.016);
    EXPECT_EQ(observer.Told, TTold({"Row 3"}));

    // Keys.
    list->KeyDown(Qt::Key_Down, QString());
    list->KeyDown(Qt::Key_End, QString());
    list->KeyDown(Qt::Key_End, QString()); // already there
    EXPECT_EQ(observer.Told, TTold({"Row 3", "Row 4", "Row 9"}));

    // By code: the index, the row, the same row again.
    list->SetItemIndex(1);
    list->SetSelected(list->Items()[2]);
    list->SetItemIndex(2);
    EXPECT_EQ(observer.Told, TTold({"Row 3", "Row 4", "Row 9", "Row 1", "Row 2"}));
}

TEST(ListSelectionObserver, RemovalsFiltersAndClearing)
{
    FakeTimerService clock;
    auto list = MakeList(6);
    TRecordingObserver observer;
    list->AddSelectionObserver(&observer);
    list->SetItemIndex(3);
    observer.Told.clear();

    // Rows before the selected one come and go: the same row stays selected, nobody is told.
    list->Items().Delete(0);
    list->Items().AddItem(0)->SetText(QStringLiteral("New"));
    EXPECT_EQ(list->Selected()->Text(), QStringLiteral("Row 3"));
    EXPECT_TRUE(observer.Told.empty());

    // The selected row itself goes: told once, with no row.
    list->Items().Delete(list->ItemIndex());
    EXPECT_EQ(observer.Told, TTold({"-"}));

    // A filter that hides the selected row deselects it; one that keeps it does not.
    list->SetItemIndex(1);
    list->Items().SetFilter([](const QString& text) { return text.contains(QLatin1String("Row")); });
    EXPECT_EQ(observer.Told, TTold({"-", "Row 1"}));
    list->Items().SetFilter([](const QString& text) { return text == QLatin1String("Row 5"); });
    EXPECT_EQ(observer.Told, TTold({"-", "Row 1", "-"}));
    list->Items().SetFilter({});

    // Clearing the rows, with and without the control's own routine.
    list->SetItemIndex(2);
    list->ClearItems();
    EXPECT_EQ(observer.Told, TTold({"-", "Row 1", "-", "Row 2", "-"}));
    list->Items().Add()->SetText(QStringLiteral("Again"));
    list->SetItemIndex(0);
    list->Items().Clear();
    EXPECT_EQ(observer.Told, TTold({"-", "Row 1", "-", "Row 2", "-", "Again", "-"}));

    // A removed observer hears nothing more.
    list->RemoveSelectionObserver(&observer);
    list->Items().Add()->SetText(QStringLiteral("Last"));
    list->SetItemIndex(0);
    EXPECT_EQ(observer.Told.size(), 7u);
}
