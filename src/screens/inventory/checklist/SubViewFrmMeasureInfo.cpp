/*
 * Builds the popup's whole form in the constructor. Each field is created as a child of the rows'
 * body, given an object name, handed to the row helper with its caption and height, and kept in a
 * member that the header's accessors return. The members are plain pointers, since Qt's
 * parent-child ownership frees the widgets with the form. For the target area box and the scope
 * list the surrounding row is kept as well, so that caption and field can be hidden together.
 */
#include "screens/inventory/checklist/SubViewFrmMeasureInfo.h"

#include "screens/inventory/popups/PopupFormRows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Hands back the same pointer with its concrete type, so a widget can be created, named and stored
// in a typed member in one expression. It also names row widgets that already exist.
template <typename W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The text wraps because an expression or scope can be longer than the row is wide, and it can be
// selected with the mouse so that a user can copy it from a label that takes no typing.
QLabel* TextLabel(QWidget* parent, const QString& name)
{
    auto* label = Named(new QLabel(parent), name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TSubViewFrmMeasureInfo::TSubViewFrmMeasureInfo(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Measure Qualification Details for ..."), TPopupButtons::Done)
{
    AlignTitleLeading(this);
    TPopupFormRows rows(Content(), kLabelWidth);
    QWidget* body = rows.Body();

    m_targetArea = Named(new QComboBox(body), QStringLiteral("cbMeasureTargetArea"));
    // Add has to run before parentWidget() is read below. Until then the box's parent is the body
    // itself, and naming or hiding that would hit the whole form instead of one row.
    rows.Add(QStringLiteral("Measure Target Area"), m_targetArea, kEditHeight);
    // The row around the box is what hides.
    m_targetAreaRow = Named(m_targetArea->parentWidget(), QStringLiteral("layMeasureTargetArea"));
    m_scopes = Named(new QListWidget(body), QStringLiteral("lbMeasureScopes"));
    rows.Add(QStringLiteral("Measure Scope"), m_scopes, kMemoHeight);
    // Read after Add for the same reason as the target area row.
    m_scopesRow = Named(m_scopes->parentWidget(), QStringLiteral("layMultipleMeasureScopes"));

    m_name = Named(new QLineEdit(body), QStringLiteral("edtName"));
    rows.Add(QStringLiteral("Name"), m_name, kEditHeight);
    m_preExpression = TextLabel(body, QStringLiteral("lblPreConditionExpression"));
    rows.Add(QStringLiteral("Pre Condition Expression"), m_preExpression, kEditHeight);
    m_postExpression = TextLabel(body, QStringLiteral("lblPostConditionExpression"));
    rows.Add(QStringLiteral("Post Condition Expression"), m_postExpression, kEditHeight);
    m_preScope = TextLabel(body, QStringLiteral("lblPreConditionScope"));
    rows.Add(QStringLiteral("Pre Condition Scope"), m_preScope, kEditHeight);
    m_postScope = TextLabel(body, QStringLiteral("lblPostConditionScope"));
    rows.Add(QStringLiteral("Post Condition Scope"), m_postScope, kEditHeight);
    m_preResult = TextLabel(body, QStringLiteral("lblPreConditionResult"));
    rows.Add(QStringLiteral("Pre Condition Result"), m_preResult, kEditHeight);
    m_postResult = TextLabel(body, QStringLiteral("lblPostConditionResult"));
    rows.Add(QStringLiteral("Post Condition Result"), m_postResult, kEditHeight);
    m_description = Named(new QPlainTextEdit(body), QStringLiteral("memDescription"));
    rows.Add(QStringLiteral("Description"), m_description, kMemoHeight);
    m_code = Named(new QLineEdit(body), QStringLiteral("edtUniqueMeasureCode"));
    rows.Add(QStringLiteral("Unique Measure Code"), m_code, kEditHeight);
    m_type = Named(new QLineEdit(body), QStringLiteral("edtMeasureType"));
    rows.Add(QStringLiteral("Measure Type"), m_type, kEditHeight);
    m_preCondition = Named(new QPlainTextEdit(body), QStringLiteral("memPreCondition"));
    rows.Add(QStringLiteral("Pre Condition"), m_preCondition, kMemoHeight);
    m_postCondition = Named(new QPlainTextEdit(body), QStringLiteral("memPostCondition"));
    rows.Add(QStringLiteral("Post Condition"), m_postCondition, kMemoHeight);
    m_lifetime = Named(new QLineEdit(body), QStringLiteral("edtExpectedUsefulLifeYears"));
    rows.Add(QStringLiteral("Expected Useful Life (yrs)"), m_lifetime, kEditHeight);
    m_comment = Named(new QPlainTextEdit(body), QStringLiteral("memComment"));
    rows.Add(QStringLiteral("Comment"), m_comment, kMemoHeight);
    // Comes after the last Add; a new field belongs above this call.
    rows.Finish();
}
