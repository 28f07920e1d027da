#include "shell/window/ViewMain.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "model/LocalDatabase.h"
#include "model/QuendraMobileTypes.h"
#include "model/WorkerThread.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/LargeWork.h"
#include "platform/Log.h"
#include "platform/orm/DataFileFailure.h"
#include "platform/orm/DataFileWaits.h"
#include "platform/orm/OrmExceptions.h"
#include "shell/app/OwedSyncEnd.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/window/CalloutPanel.h"
#include "shell/window/ControlMover.h"
#include "shell/window/ControllerMain.h"
#include "shell/window/LayoutScaling.h"
#include "shell/window/QernLogo.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

struct TPageInfo {
    TViewEnum view;
    const char* title;
};

// The screens in page order, each with the title the user knows it by: the
// one its header or dialog shows ("Items", "New File Setup"), else the
// caption of the button that opens it ("Mark File as Done").
const TPageInfo kPages[] = {
    {TViewEnum::Welcome, "Welcome"},
    {TViewEnum::Home, "Home"},
    {TViewEnum::CaseData, "File Overview"},
    {TViewEnum::MeasuresAndNotes, "Notes Summary"},
    {TViewEnum::NotePhoto, "Note Photo"},
    {TViewEnum::CaseComplete, "Mark File as Done"},
    {TViewEnum::Synchronize, "Synchronize"},
    {TViewEnum::Account, "Account"},
    {TViewEnum::ClientInfo, "Client Info"},
    {TViewEnum::OperatingSchedules, "Operating Schedules"},
    {TViewEnum::NewOperatingSchedule, "New Operating Schedule"},
    {TViewEnum::ViewEditOperatingSchedule, "View/Edit an Operating Schedule"},
    {TViewEnum::PhotoDevice, "Photo"},
    {TViewEnum::NewFileWithProgram, "New File Setup"},
    {TViewEnum::Registration, "Registration"},
    {TViewEnum::NewTieredCost, "New Tiered Cost"},
    {TViewEnum::ViewEditTieredCost, "Tiered Cost"},
    {TViewEnum::BuildingInfo, "Building Info"},
    {TViewEnum::Attachments, "Documents"},
    {TViewEnum::ListViewDisplay, "Items"},
    {TViewEnum::EditProposalNew, "Proposals"},
    {TViewEnum::Drawings, "Drawings"},
};
const TPageInfo kPopPages[] = {
    {TViewEnum::PopOverrideControlEnergyReduction, "Total Energy Reduction via Controls"},
    {TViewEnum::PopMeasureInfo, "Measure Qualification Details"},
};

} // namespace

QString ScreenTitle(TViewEnum view)
{
    for (const TPageInfo& page : kPages)
        if (page.view == view)
            return QString::fromLatin1(page.title);
    for (const TPageInfo& page : kPopPages)
        if (page.view == view)
            return QString::fromLatin1(page.title);
    return QString::number(ViewOrdinal(view));
}

namespace {

// A failure of the close's leave (or of the screen it entered), said as the
// program ends: what is lost, never what to try again.
QString LostAtCloseText(const std::exception& e, const QString& screen)
{
    return QStringLiteral("While the window closed, %1: what the %2 screen had not stored is lost.")
        .arg(qern::orm::FailureCause(e), screen);
}

// Why the page's number boxes refuse their texts, one line a box, for the
// close's question.
QStringList RefusedNumberReasons(const QList<TNumberEntry*>& refused)
{
    QStringList reasons;
    for (const TNumberEntry* entry : refused)
        reasons << QStringLiteral("\"%1\" is no number the box can hold. %2")
                       .arg(entry->Edit()->text(), ReadNumberText(entry->Edit()->text(), entry->Rule()).refusal);
    return reasons;
}

// While the user's close steps back: a message the screen shows to say why
// it stays (a box with OK alone) is taken for the close's own question and
// answered at once; its questions still wait for the user.
class TRefusalMessages : public QObject {
public:
    explicit TRefusalMessages(QStringList& texts) : m_texts(texts)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~TRefusalMessages() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched);
                box && box->isWindow() && box->standardButtons() == QMessageBox::Ok) {
                if (!m_texts.contains(box->text()))
                    m_texts << box->text();
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            }
        return false;
    }

private:
    QStringList& m_texts;
};

// The dynamic class of a widget by its C++ name, so that frames without a
// meta-object of their own still answer their own class.
QString ClassNameOf(const QWidget* widget)
{
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    // Frames are named by their class alone, whatever namespace holds them.
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

QWidget* Placeholder(const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(title, page);
    label->setObjectName(QStringLiteral("lblPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(18);
    label->setFont(font);
    layout->addWidget(label);
    return page;
}

QWidget* FilledRect(QWidget* parent, const QString& name, const QString& style)
{
    auto* rect = new QWidget(parent);
    rect->setObjectName(name);
    rect->setAttribute(Qt::WA_StyledBackground);
    rect->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(name, style));
    return rect;
}

} // namespace

QString MovedAsideDatabaseMessage(const TLocalDatabase& database)
{
    const QString what = database.MovedAsideAsDamaged()
        ? QStringLiteral("The program's data file on this device is damaged and could not be read.")
        : QStringLiteral("The program's data file on this device was made by a version of the "
                         "program that this one cannot bring up to date.");
    // "Unchanged" only where this run wrote nothing to the file.
    const QString kept = database.MovedAsideWithChangesOfThisRun()
        ? QStringLiteral("\n\nNothing was deleted: the file was kept aside as\n%1\n"
                         "It holds the last changes of this run, saved before it was kept aside.\n\n")
        : QStringLiteral("\n\nNothing was deleted: the file was kept aside, unchanged, as\n%1\n\n");
    return what + kept.arg(QDir::toNativeSeparators(database.MovedAsideFileName()))
        + QStringLiteral("The program has started with a new, empty data file. Work that was not synchronized "
                         "yet is still in the kept file; keep it and tell your support contact.");
}

TViewMain::TViewMain(TQXApplication& application, QWidget* parent) : QMainWindow(parent), m_app(application)
{
    setWindowTitle(QStringLiteral("QERN"));
    resize(768, 1024);
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_layoutScaling = new QWidget(m_client);
    m_layoutScaling->setObjectName(QStringLiteral("layoutScaling"));
    m_tcMain = new QStackedWidget(m_layoutScaling);
    m_tcMain->setObjectName(QStringLiteral("TCMain"));

    m_rectGrayBackground = FilledRect(m_layoutScaling, QStringLiteral("rectGrayBackground"),
                                      QStringLiteral("background: rgba(0,0,0,128);"));
    // The callout on top, 11 long: the content starts 11 below the panel's top.
    m_popAreaState = new TCalloutPanel(m_rectGrayBackground);
    m_popAreaState->setObjectName(QStringLiteral("popAreaState"));
    m_popAreaState->setGeometry(72, 80, 633, 689);
    auto* popLayout = new QVBoxLayout(m_popAreaState);
    popLayout->setContentsMargins(0, 0, 0, 0);
    m_tcPopOver = new QStackedWidget(m_popAreaState);
    popLayout->addWidget(m_tcPopOver);
    m_rectGrayBackground->hide();

    m_rectWaitMessage = FilledRect(m_layoutScaling, QStringLiteral("rectWaitMessage"),
                                   QStringLiteral("background: rgba(0,0,0,128);"));
    auto* waitBox = FilledRect(m_rectWaitMessage, QStringLiteral("Rectangle1"),
                               QStringLiteral("background: white; border-radius: 5px;"));
    waitBox->setFixedSize(338, 122);
    auto* waitOuter = new QVBoxLayout(m_rectWaitMessage);
    waitOuter->addWidget(waitBox, 0, Qt::AlignCenter);
    auto* waitRow = new QHBoxLayout(waitBox);
    auto* glyph = new QLabel(QStringLiteral("q"), waitBox);
    glyph->setFixedWidth(50);
    glyph->setFont(QFont(kIconFontFamily, 36));
    m_lblWaitMessage = new QLabel(waitBox);
    m_lblWaitMessage->setWordWrap(true);
    QFont waitFont = m_lblWaitMessage->font();
    waitFont.setPixelSize(18);
    m_lblWaitMessage->setFont(waitFont);
    waitRow->addWidget(glyph);
    waitRow->addWidget(m_lblWaitMessage, 1);
    m_rectWaitMessage->hide();

    m_rectSplash = FilledRect(m_layoutScaling, QStringLiteral("rectSplash"), QStringLiteral("background: white;"));
    auto* splashLayout = new QVBoxLayout(m_rectSplash);
    auto* logo = new TQernLogoPicture(TQernLogoLayout::Stacked, kQernLogoGreen, QSize(550, 550), m_rectSplash);
    logo->setObjectName(QStringLiteral("ImageControl1"));
    m_lblBuildNumber = new QLabel(QStringLiteral("Build ---"), m_rectSplash);
    m_lblBuildNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblBuildNumber->setFixedHeight(18);
    splashLayout->addWidget(logo, 1);
    splashLayout->addWidget(m_lblBuildNumber);

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(1000);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TViewMain::Timer1Timer);

    BuildPages();

    m_controller = std::make_unique<TControllerMain>(this);
    m_controller->ControlMover()->FollowInputMethod();
    m_app.InitializeMainView(m_controller.get());
    WatchForDamagedDatabase();
    m_app.popover = m_popAreaState;
    // A close the open screen held (a run in progress, asked to end) is
    // carried out on a later tick once that work has ended: the end may be
    // inside a handler of the screen about to be left. A stop's close is the
    // stop signals' own (it answers the boxes the leave opens).
    m_workListener = qern::AddEndOfLargeWorkListener([this] {
        if (m_closeAfterHeldWork && !m_stopAsked)
            QTimer::singleShot(0, this, [this] {
                if (m_closeAfterHeldWork && !m_closed)
                    close();
            });
    });
    // The moment the program last went idle.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { m_app.IdleTickTime = qern::Now(); });
    if (TLocalDatabase* database = LocalDatabase(); database && !database->MovedAsideFileName().isEmpty()) {
        // The log said where and why when the file was moved; SQLite's own
        // text and the statement are for whoever repairs it, not the user.
        m_app.ShowMessage(MovedAsideDatabaseMessage(*database));
    }
    FitOverlays();
}

TViewMain::~TViewMain()
{
    qern::RemoveEndOfLargeWorkListener(m_workListener);
    WaitForDataFileAsUsual();
    if (TLocalDatabase* database = m_app.Database(); database && database->SQLiteAdapter())
        database->SQLiteAdapter()->SetDamageHandler(nullptr);
    m_damageContext.reset();
    if (m_app.presentationController()->controllerMain == m_controller.get())
        m_app.presentationController()->controllerMain = nullptr;
    if (m_app.popover == m_popAreaState)
        m_app.popover = nullptr;
}

void TViewMain::BuildPages()
{
    auto addPlaceholderController = [this](TViewEnum view) {
        auto controller = std::make_unique<TViewControllerBaseImpl>();
        try {
            m_app.presentationController()->RegisterViewController(view, controller.get());
            m_placeholders.push_back(std::move(controller));
        } catch (const qern::Exception&) {
            // The screen registered its own controller already.
        }
    };
    for (const TPageInfo& info : kPages) {
        QWidget* page = Placeholder(QString::fromLatin1(info.title));
        m_tcMain->addWidget(page);
        // A screen of its own: its actions obey its boxes only, and a box
        // on it counts nowhere while it is not shown.
        TActionGuard::MarkScope(page);
        m_pages[info.view] = page;
        addPlaceholderController(info.view);
    }
    for (const TPageInfo& info : kPopPages) {
        QWidget* page = Placeholder(QString::fromLatin1(info.title));
        m_tcPopOver->addWidget(page);
        TActionGuard::MarkScope(page);
        m_popPages[info.view] = page;
        addPlaceholderController(info.view);
    }
    m_tcMain->setCurrentWidget(m_pages[TViewEnum::Home]);
}

QWidget* TViewMain::Page(TViewEnum view) const
{
    const auto it = m_pages.find(view);
    return it == m_pages.end() ? nullptr : it->second;
}

QWidget* TViewMain::ScreenPage(TViewEnum view) const
{
    if (QWidget* page = Page(view))
        return page;
    const auto it = m_popPages.find(view);
    return it == m_popPages.end() ? nullptr : it->second;
}

bool TViewMain::SetScreen(TViewEnum view, QWidget* frame)
{
    QWidget* page = ScreenPage(view);
    if (!page)
        return false;
    QLayout* layout = page->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    return true;
}

void TViewMain::ShowPage(TViewEnum view)
{
    if (QWidget* page = Page(view); page && m_tcMain->currentWidget() != page)
        m_tcMain->setCurrentWidget(page);
}

void TViewMain::ShowPopOverPage(TViewEnum view)
{
    const auto it = m_popPages.find(view);
    if (it != m_popPages.end() && m_tcPopOver->currentWidget() != it->second)
        m_tcPopOver->setCurrentWidget(it->second);
}

void TViewMain::ShowWaitOverlay(const QString& text)
{
    m_lblWaitMessage->setText(text);
    m_rectWaitMessage->show();
    // Above the splash too: a long start-up step (the rehash of a full
    // device) says it is working instead of leaving a still window.
    m_rectWaitMessage->raise();
    m_rectWaitMessage->repaint();
}

template <typename F>
void TViewMain::ForEachPagePart(const QString& partClass, F&& apply)
{
    for (int i = 0; i < m_tcMain->count(); ++i) {
        QWidget* page = m_tcMain->widget(i);
        QList<QWidget*> all = page->findChildren<QWidget*>();
        all.prepend(page);
        for (QWidget* w : all)
            if (ClassNameOf(w).compare(partClass, Qt::CaseInsensitive) == 0)
                apply(w);
    }
}

void TViewMain::SetPartHeight(const QString& partClass, int height)
{
    ForEachPagePart(partClass, [height](QWidget* w) { w->setFixedHeight(height); });
}

void TViewMain::SetPartWidth(const QString& partClass, int width)
{
    ForEachPagePart(partClass, [width](QWidget* w) { w->setFixedWidth(width); });
}

void TViewMain::SetButtonFontFamily(const QString& family)
{
    const QString wanted = family.isEmpty() ? QApplication::font().family() : family;
    for (int i = 0; i < m_tcMain->count(); ++i)
        for (QAbstractButton* button : m_tcMain->widget(i)->findChildren<QAbstractButton*>()) {
            QFont font = button->font();
            font.setFamily(wanted);
            button->setFont(font);
        }
}

bool TViewMain::ApplyScreenMetrics(double screenScale, double pixelsPerInch, QSize physicalPixels)
{
    LayoutScaleFactor = 1.0;
    const std::optional<double> scale = ComputeLayoutScale(screenScale, pixelsPerInch, physicalPixels);
    if (!scale)
        return false;
    LayoutScaleFactor = *scale;
    if (*scale != m_layoutScale) {
        m_layoutScale = *scale;
        ScaleLayout();
    }
    return true;
}

void TViewMain::ScaleLayout()
{
    // Widgets cannot draw themselves scaled: the layout moves into a graphics
    // view that shows it at the scale, laid out on the window's size divided
    // by the scale.
    if (!m_scaledView) {
        m_scaledView = new QGraphicsView(m_client);
        m_scaledView->setObjectName(QStringLiteral("layoutScalingView"));
        m_scaledView->setFrameShape(QFrame::NoFrame);
        m_scaledView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scaledView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scaledView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_scaledView->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                                     | QPainter::SmoothPixmapTransform);
        auto* scene = new QGraphicsScene(m_scaledView);
        m_scaledView->setScene(scene);
        m_layoutScaling->setParent(nullptr);
        scene->addWidget(m_layoutScaling);
        m_scaledView->show();
    }
    m_scaledView->setTransform(QTransform::fromScale(m_layoutScale, m_layoutScale));
    FitOverlays();
}

void TViewMain::FitOverlays()
{
    QSize layoutSize = m_client->size();
    if (m_scaledView) {
        m_scaledView->setGeometry(m_client->rect());
        layoutSize = (QSizeF(layoutSize) / m_layoutScale).toSize();
        m_scaledView->setSceneRect(QRectF(QPointF(0, 0), QSizeF(layoutSize)));
    }
    if (!m_controller || !m_controller->KeyboardVisible())
        m_layoutScaling->setGeometry(QRect(QPoint(0, 0), layoutSize));
    const QRect all(QPoint(0, 0), m_layoutScaling->size());
    m_tcMain->setGeometry(all);
    m_rectGrayBackground->setGeometry(all);
    m_rectWaitMessage->setGeometry(all);
    m_rectSplash->setGeometry(all);
    m_rectGrayBackground->raise();
    m_rectWaitMessage->raise();
    m_rectSplash->raise();
}

void TViewMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The design size, or less on a screen that has less room.
    if (QScreen* screen = this->screen()) {
        const QSize frame = frameGeometry().size() - geometry().size();
        const QSize room = screen->availableGeometry().size() - frame;
        if (!room.isEmpty() && (width() > room.width() || height() > room.height()))
            resize(size().boundedTo(room));
    }
    for (const char* part : {"TToolHeaderSimple", "TToolHeader", "TDetail", "TContentHeader", "TNewAmount",
                             "TSearchHeader", "TSearchInfoHeader", "TNavigationHeader", "TItemHeader"}) {
        static const std::map<QString, int> heights
            = {{"TToolHeaderSimple", 32}, {"TToolHeader", 32},       {"TDetail", 80},
               {"TContentHeader", 81},    {"TNewAmount", 131},       {"TSearchHeader", 48},
               {"TSearchInfoHeader", 32}, {"TNavigationHeader", 66}, {"TItemHeader", 32}};
        SetPartHeight(QString::fromLatin1(part), heights.at(QString::fromLatin1(part)));
    }
    for (const char* part :
         {"TSidebar", "TSideBarAddItem", "TSideBarAddRemove", "TSideBarCaseData", "TSideBarHome", "TSideBarSimple",
          "TSidebarAddRemovePhoto", "TSidebarAreaItemDetail", "TSidebarMeasuresAndNotes"})
        SetPartWidth(QString::fromLatin1(part), 110);
    SetButtonFontFamily(QString());
    m_timer1->start();
    m_lblBuildNumber->setText(GetBuildLabel());
}

void TViewMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutScaleFactor = 1.0;
    // Qt gives the density in device-independent dots: both the density and
    // the size go in as device pixels.
    if (QScreen* screen = this->screen())
        ApplyScreenMetrics(screen->devicePixelRatio(), screen->physicalDotsPerInch() * screen->devicePixelRatio(),
                           screen->size() * screen->devicePixelRatio());
    FitOverlays();
}

void TViewMain::Timer1Timer()
{
    m_timer1->stop();
    if (m_startupDone)
        return;
    m_startupDone = true;
    try {
        m_app.Startup();
        m_rectSplash->hide();
    } catch (const std::exception& e) {
        // Without this the splash would hide the error and the app.
        m_rectSplash->hide();
        // Damage the start found is kept aside on the next turn, as any
        // other, and the user is told then.
        TLocalDatabase* database = m_app.Database();
        if (database && database->SQLiteAdapter() && database->SQLiteAdapter()->FoundDamaged())
            return;
        if (m_app.presentationController()->CurrentView() != TViewEnum::None) {
            m_app.ShowMessage(qern::ExceptionMessage(e));
            return;
        }
        EndFailedStart(FailedStartMessage(e, database ? database->FileName() : QString()));
    }
}

QString FailedStartMessage(const std::exception& e, const QString& dataFile)
{
    QString text = QStringLiteral("The program could not start.\n\n") + qern::ExceptionMessage(e);
    if (dynamic_cast<const qern::orm::EDatabaseError*>(&e) && !dataFile.isEmpty())
        text += QStringLiteral("\n\nThe program's data file is\n%1").arg(QDir::toNativeSeparators(dataFile));
    return text;
}

void TViewMain::EndFailedStart(const QString& text)
{
    // No screen was shown, so there is nothing to go on from: the words
    // stay until they are answered, then the program ends.
    qern::WriteToTerminal(text);
    m_app.Prompts().ShowMessageAndWait(text);
    m_closed = true;
    close();
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(1); });
}

void TViewMain::WatchForDamagedDatabase()
{
    TLocalDatabase* database = m_app.Database();
    if (!database || !database->SQLiteAdapter())
        return;
    // Called inside the failing call, maybe on a worker: the work is only
    // posted, to an object that lives as long as the program, and runs only
    // while the window's context does.
    m_damageContext = std::make_unique<QObject>();
    QPointer<QObject> alive(m_damageContext.get());
    database->SQLiteAdapter()->SetDamageHandler([this, alive](const qern::orm::EDatabaseError& e) {
        const QString reason = e.Message();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, reason] {
                // A synchronization that met it ends first (rolled back, its
                // end said); the file goes aside after it.
                if (alive)
                    TWorkerThreads::AfterAllEnded(alive, [this, alive, reason] {
                        if (alive)
                            KeepDamagedDatabaseAside(reason);
                    });
            },
            Qt::QueuedConnection);
    });
}

bool TViewMain::CloseWhatHoldsTheOldFile()
{
    // Answered as their Cancel would be, while the objects they hold still live.
    bool open = TPopupHost::CancelEveryOpenPopup() > 0;
    // Questions wait in event loops of their own, inside the code that
    // asked: that code goes on once this has returned, over the old objects.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(window);
            box && box->isVisible() && box->windowModality() == Qt::ApplicationModal) {
            box->reject();
            open = true;
        }
    return open || TMessageBoxPromptService::WaitingQuestions() > 0 || !TPopupHost::Presented().empty();
}

void TViewMain::KeepDamagedDatabaseAside(const QString& reason, int waited)
{
    TLocalDatabase* database = m_app.Database();
    if (!database)
        return;
    // Popups and questions go first, their ends run, and their openers free
    // them (a popup is freed on a later tick); then the objects go. A popup
    // its opener keeps for good is not waited for past kKeepAsideWaitTurns.
    if (!m_closed && CloseWhatHoldsTheOldFile() && waited < kKeepAsideWaitTurns) {
        QTimer::singleShot(kKeepAsideWaitMs, m_damageContext.get(),
                           [this, reason, waited] { KeepDamagedDatabaseAside(reason, waited + 1); });
        return;
    }
    if (!m_app.KeepDamagedDatabaseAside(reason)) {
        // This connection's damage was kept aside already.
        LogWarning(QStringLiteral("The data file kept aside already was found damaged again: ") + reason);
        return;
    }
    if (m_closed) {
        // The program is ending: the file is kept aside for the next start,
        // nothing starts again and no box waits for an answer.
        m_app.presentationController()->DropCurrentView();
        qern::WriteToTerminal(MovedAsideDatabaseMessage(*database));
        return;
    }
    m_rectSplash->hide();
    // Every screen was given the old file's objects, gone now: the current
    // one is dropped without its leave work (which would save them), the
    // others are entered afresh.
    m_app.presentationController()->DropCurrentView();
    try {
        m_app.StartupForAccountChange();
    } catch (const std::exception& again) {
        m_app.ShowMessage(qern::ExceptionMessage(again));
    }
    // After the switch: the box's own event loop repaints nothing of the old objects.
    m_app.ShowMessage(MovedAsideDatabaseMessage(*database));
}

void TViewMain::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Back && !m_controller->KeyboardVisible()) {
        event->accept();
        m_app.presentationController()->Back();
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

QString CloseWithoutChangesQuestion(const QString& screenTitle)
{
    return QStringLiteral("If the program closes now, the changes on the %1 screen will not be kept.\r\n"
                          "Close without them? (No goes back to the screen.)")
        .arg(screenTitle);
}

QString StopSynchronizationQuestion()
{
    return QStringLiteral("A synchronization is running. Stop it and close the program?\r\n"
                          "(No lets the synchronization go on.)");
}

void TViewMain::StopHeldWork()
{
    if (TViewControllerBaseImpl* current = m_app.presentationController()->CurrentController())
        current->StopHeldWork();
}

void TViewMain::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Only a synchronization in progress keeps the window open (the
    // application's synchronizing flag stays set on an idle Synchronize
    // screen, so it says nothing about a run), and only until the run has
    // ended: the user's own close asks first whether to stop it (a stop asks
    // nothing); stopped, it is cancelled as a stop cancels it, and the window
    // closes at the end of its work. A screen's own refusal to be left (a required
    // field, a value its rule refuses) does not hold a stop: the close steps
    // back, and a refused step back runs none of the screen's leave work, so
    // nothing it would store or remove is touched. A box holding a text it
    // cannot take refuses the user's close as it refuses every leave, and
    // the close asks whether to close without the screen's changes. A stop
    // cannot ask: it keeps what can be stored, the box its last number and
    // the rest of the screen as its leave stores it, and the log names the
    // text not kept.
    TPresentationController& navigation = *m_app.presentationController();
    TViewControllerBaseImpl* current = navigation.CurrentController();
    if (current && current->HoldsClose() && !m_closeAfterHeldWork && !m_stopAsked) {
        if (!m_app.Prompts().ConfirmYesNo(StopSynchronizationQuestion())) {
            event->ignore();
            return;
        }
        // The run may have ended while the question was open.
        current = navigation.CurrentController();
    }
    LimitDataFileWaitsForClose();
    if (current && current->HoldsClose()) {
        m_closeAfterHeldWork = true;
        current->StopHeldWork();
        event->ignore();
        return;
    }
    const QString closedOn = ScreenTitle(navigation.CurrentView());
    try {
        // An open popup, and a dialog of the screen's own, is answered as
        // its Cancel would be before the leave saves: its edits written into
        // the screen's objects as typed go back, so nothing half of what its
        // Done does is stored, and a text it refuses holds nothing.
        TPopupHost::CancelEveryOpenPopup();
        if (current)
            current->CancelOpenDialogs();
        if (navigation.IsWaitSwitchUnderWay()) {
            // Its screen agreed to be left when it started; no tick follows.
            navigation.CompleteWaitSwitch();
        } else {
            const TViewEnum view = navigation.CurrentView();
            const QList<TNumberEntry*> refusedBoxes = TNumberEntry::AllRefusedIn(Page(view));
            QStringList reasons = RefusedNumberReasons(refusedBoxes);
            // A refused text keeps the screen even where there is no step back.
            const bool refused = !refusedBoxes.isEmpty();
            const bool couldStepBack = navigation.ViewStack().size() > 1;
            bool left = false;
            if (m_stopAsked) {
                // A stop answers every box by itself, and keeps what can be stored.
                QStringList dropped;
                for (const TNumberEntry* entry : refusedBoxes)
                    dropped << entry->Edit()->text();
                left = navigation.BackKeepingLastNumbers();
                if (left)
                    for (const QString& text : dropped)
                        LogWarning(QStringLiteral("\"%1\" typed on the %2 screen was not kept: it is no number the "
                                                  "box can hold; the box kept its last number")
                                       .arg(text, ScreenTitle(view)));
            } else {
                // The screen's words on why it stays go into the close's one
                // question.
                const TRefusalMessages taken(reasons);
                left = navigation.Back();
            }
            if (!left && (couldStepBack || refused) && current && navigation.CurrentController() == current) {
                if (!m_stopAsked) {
                    // The close is decided only by the answer: the time the
                    // user takes is not taken from the close's waits.
                    WaitForDataFileAsUsual();
                    if (!ConfirmCloseWithoutChanges(view, reasons)) {
                        // Back on the screen, a refused box says again why.
                        TNumberEntry::RefuseIfAnyIn(Page(view));
                        event->ignore();
                        return;
                    }
                    LimitDataFileWaitsForClose();
                }
                LogWarning(QStringLiteral("the changes on the %1 screen were not kept: the screen refused to be left")
                               .arg(ScreenTitle(view)));
            }
        }
    } catch (const std::exception& e) {
        // The window closes all the same and the program ends: what failed
        // is said as lost, with nothing to try again (after a stop the loop
        // ends without waiting for the box).
        const QString text = LostAtCloseText(e, closedOn);
        LogWarning(text + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        m_app.ShowMessage(text);
    }
    StoreOwedSyncEndAtClose();
    m_closed = true;
    m_closeAfterHeldWork = false;
    event->accept();
    emit Closed();
}

void TViewMain::LimitDataFileWaitsForClose()
{
    // Set once per close: the close carried out after held work has ended
    // keeps the deadline its decision set.
    if (m_dataFileWaitsLimited)
        return;
    // A stop signal's handler may have set an earlier deadline: it stays.
    qern::orm::EndDataFileWaitsWithin(qern::orm::kCloseDataFileWaitMs);
    m_dataFileWaitsLimited = true;
}

void TViewMain::WaitForDataFileAsUsual()
{
    if (!m_dataFileWaitsLimited)
        return;
    qern::orm::WaitForDataFileAsUsual();
    m_dataFileWaitsLimited = false;
}

void TViewMain::StoreOwedSyncEndAtClose()
{
    // The last chance: it waits for the data file within what is left of the
    // close's time.
    TOwedSyncEnd& owed = m_app.OwedSyncEnd();
    try {
        owed.Store(m_app);
    } catch (const std::exception&) {
        // Said below in its words.
    }
    if (!owed.IsOwed())
        return;
    // The program ends without it: said as lost, with nothing to try again.
    // The user's close waits for the answer, so the box is seen before the
    // window and the program go; a stop does not wait.
    QString text = owed.LostText();
    LogWarning(QStringLiteral("While the window closed: ") + text);
    text[0] = text[0].toUpper();
    text += QLatin1Char('.');
    if (m_stopAsked)
        m_app.ShowMessage(text);
    else
        m_app.Prompts().ShowMessageAndWait(text);
}

bool TViewMain::ConfirmCloseWithoutChanges(TViewEnum view, const QStringList& reasons)
{
    QString text = reasons.join(QStringLiteral("\r\n"));
    if (!text.isEmpty())
        text += QStringLiteral("\r\n\r\n");
    text += CloseWithoutChangesQuestion(ScreenTitle(view));
    return m_app.Prompts().ConfirmYesNo(text);
}
