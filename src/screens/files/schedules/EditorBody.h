#pragma once

// The body of the plain editing screens: captioned edits in one column under
// a content header, beside a side bar.

#include <QString>
#include <utility>
#include <vector>

class QWidget;
class TContentHeader;
class TSidebar;

QWidget* MakeEditorBody(QWidget* owner, TContentHeader* header, TSidebar* sidebar,
                        const std::vector<std::pair<QString, QWidget*>>& fields);
