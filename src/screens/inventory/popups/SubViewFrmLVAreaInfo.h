#pragma once

// The area info popup's frame: the shared popup look (title "Area Info",
// Done and a red Cancel) with one 50-unit row per field, each with a
// 120-unit label: name, type, width, length, height, square footage,
// identical area count, and the default operating schedule (a combo box of
// the file's schedules over an hours edit, 93 units high). It decides
// nothing: the popup fills it and wires it.

#include "shell/window/PopupFrame.h"

class QComboBox;
class QLabel;
class TQuendraEdit;

class TSubViewFrmLVAreaInfo : public TPopupFrame {
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kLabelWidth = 120;
    static constexpr int kScheduleRowHeight = 93;

    explicit TSubViewFrmLVAreaInfo(QWidget* parent);

    TQuendraEdit* edtAreaName() const { return m_areaName; }
    QComboBox* cbAreaType() const { return m_areaType; }
    TQuendraEdit* edtWidth() const { return m_width; }
    TQuendraEdit* edtDepth() const { return m_depth; }
    TQuendraEdit* edtHeight() const { return m_height; }
    QLabel* lblSquareFootage() const { return m_squareFootage; }
    QLabel* lblAreaCount() const { return m_areaCount; }
    QComboBox* cbOperatingSchedules() const { return m_schedules; }
    TQuendraEdit* edtHoursPerYear() const { return m_hoursPerYear; }

private:
    TQuendraEdit* m_areaName;
    QComboBox* m_areaType;
    TQuendraEdit* m_width;
    TQuendraEdit* m_depth;
    TQuendraEdit* m_height;
    QLabel* m_squareFootage;
    QLabel* m_areaCount;
    QComboBox* m_schedules;
    TQuendraEdit* m_hoursPerYear;
};
