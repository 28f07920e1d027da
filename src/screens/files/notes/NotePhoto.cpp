/*
 * Builds the photo note screen from top to bottom: tool header, Close button, picture and a
 * fixed-height caption block. The constructor creates the widgets first and then the controller
 * that works on them, and a click on Close goes straight to that controller.
 */
#include "screens/files/notes/NotePhoto.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/ToolHeader.h"
#include "model/QuendraMobileTypes.h"
#include "screens/files/notes/NotePhotoView.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TNotePhoto::TNotePhoto(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotePhoto"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#NotePhoto { background: white; }"));
    ToolHeader1 = new TToolHeader(this);
    btnClose = new TQuendraButton(this);
    btnClose->setText(QStringLiteral("Close"));
    btnClose->SetBackgroundColor(0xFF287D25);
    btnClose->SetFontColor(0xFF287D25);
    btnClose->setFixedSize(120, 36);
    imgPhoto = new TNotePhotoView(this);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(240);
    auto* caption = new QLabel(QStringLiteral("Add a caption to this photo (optional)."), bottom);
    memPhoto = new QPlainTextEdit(bottom);
    lblBuildNumber = new QLabel(GetBuildLabel(), bottom);
    lblBuildNumber->setAlignment(Qt::AlignRight);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->addWidget(caption);
    bottomLayout->addWidget(memPhoto, 1);
    bottomLayout->addWidget(lblBuildNumber);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(ToolHeader1);
    page->addWidget(btnClose, 0, Qt::AlignHCenter);
    // The stretch of 1 gives the picture all the height the other parts leave.
    page->addWidget(imgPhoto, 1);
    page->addWidget(bottom);

    // The controller receives this frame as its view, so the widgets are made before it. The tool
    // header part comes after it, so InitializeToolHeader must not be called from the controller's
    // constructor.
    m_controller = std::make_unique<TControllerNotePhoto>(*this, context);
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    TControllerNotePhoto* c = m_controller.get();
    connect(btnClose, &QAbstractButton::clicked, this, [c] { c->DoCloseClick(); });
}

// Defined here because unique_ptr needs the complete TControllerPartToolHeader, which the header
// only forward declares.
TNotePhoto::~TNotePhoto() = default;

void TNotePhoto::InitializeToolHeader() { cpToolHeader->Initialize(); }
