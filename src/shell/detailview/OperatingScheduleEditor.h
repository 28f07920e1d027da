#pragma once

// The operating-schedule editor of a generated detail view: a combo box of
// the file's named schedules ("Manual Entry" first) above an edit of the
// hours per year.

#include <QWidget>

class QComboBox;
class TQuendraEdit;

class TOperatingScheduleEditor : public QWidget {
public:
    static constexpr int kPartHeight = 28;
    static constexpr int kGap = 10; // below the combo box

    explicit TOperatingScheduleEditor(QWidget* owner = nullptr);

    QComboBox* comboBox;
    TQuendraEdit* numberEdit;

    // The height of both parts with the gap between them.
    int ContentHeight() const;
    void Arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
