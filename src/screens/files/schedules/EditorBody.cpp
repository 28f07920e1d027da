/*
 * Nests three layouts: the header above a form in the left column, and the side bar to its right.
 * The caller makes the widgets; the layouts make them children of the returned body, which the
 * caller then places.
 */
#include "screens/files/schedules/EditorBody.h"

#include "screens/files/schedules/ContentHeader.h"
#include "shell/window/Sidebars.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget* MakeEditorBody(QWidget* owner, TContentHeader* header, TSidebar* sidebar,
                        const std::vector<std::pair<QString, QWidget*>>& fields)
{
    auto* body = new QWidget(owner);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(header);
    auto* form = new QFormLayout;
    form->setContentsMargins(32, 24, 32, 24);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(14);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const auto& [caption, field] : fields) {
        auto* label = new QLabel(caption, body);
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #4D4D4D;"));
        // Fields grow with the window up to 420 pixels.
        field->setMinimumHeight(36);
        field->setMaximumWidth(420);
        form->addRow(label, field);
    }
    content->addLayout(form);
    // The stretch takes the spare height and keeps the form at the top.
    content->addStretch();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // All extra width goes to the content column; the side bar gets none.
    row->addLayout(content, 1);
    row->addWidget(sidebar);
    return body;
}
