#pragma once

// The child widgets of one class, in child order. Our widget classes carry no
// meta-object of their own, so findChildren cannot tell them apart.

#include <QWidget>
#include <vector>

template <typename T>
std::vector<T*> WidgetsOfType(const QWidget* parent, Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    std::vector<T*> found;
    for (QWidget* widget : parent->findChildren<QWidget*>(options))
        if (auto* typed = dynamic_cast<T*>(widget))
            found.push_back(typed);
    return found;
}
