#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "proposal/MeasureHelper.h"
#include "shell/ShellFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

void WriteConfig(const QString& folder, const QByteArray& text)
{
    QFile file(folder + QStringLiteral("/config.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A settings row as an earlier run left it.
struct StoredRow {
    bool withAppID = true;
    bool withParts = true;
    bool credentialsCorrect = false;
    bool firstSyncDone = false;
    Nullable<bool> accountLocked;
};

void StoreRow(ShellFixture& f, const StoredRow& row)
{
    auto* settings = new TQXSettings;
    if (row.withAppID)
        settings->SetAppID(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    settings->SetIsUserAndPasswordCorrect(row.credentialsCorrect);
    settings->SetAccountLocked(row.accountLocked);
    settings->SetUsername(QStringLiteral("ann"));
    if (row.withParts) {
        auto* syncState = new TQXSyncState;
        syncState->SetIsFirstSyncDone(row.firstSyncDone);
        settings->SetSyncState(syncState);
        settings->SetUserData(new TQXUserData);
    }
    f.Om().Save(settings);
    f.Om().Flush();
    f.app.Database()->ClearObjectManager();
}

const QRegularExpression
    kBracedGuid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

struct StartCase {
    const char* name;
    std::function<void(ShellFixture&)> arrange; // before the database opens
    std::function<void(ShellFixture&)> arrangeStored; // after it opened
    V current;
    QList<V> stack;
    std::function<void(ShellFixture&)> check;
};

} // namespace

TEST(Startup, FirstScreenAndSettingsTable)
{
    const StartCase cases[] = {
        {"first start without config.xml",
         nullptr,
         nullptr,
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             ASSERT_EQ(f.Om().FindAll<TQXSettings>().size(), 1u);
             TQXSettings* s = f.app.Settings();
             ASSERT_NE(s, nullptr);
             EXPECT_TRUE(kBracedGuid.match(s->AppID().value_or(QString())).hasMatch());
             EXPECT_EQ(s->PortalURL(), DefaultServiceAddress());
             EXPECT_EQ(s->DefaultURL(), QString());
             EXPECT_EQ(s->Username(), QString());
             EXPECT_FALSE(s->IsUserAndPasswordCorrect());
             EXPECT_NE(s->SyncState(), nullptr);
             EXPECT_NE(s->UserData(), nullptr);
         }},
        {"first start with config.xml",
         [](ShellFixture& f) {
             WriteConfig(f.docs.Path(),
                         "\xEF\xBB\xBF[user]\r\nurl=https://server.test/api\r\nname=ann\r\n"
                         "pwd=p,a;ss\"w\\rd\r\ncompany=Acme, Inc.\r\n");
         },
         nullptr,
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             TQXSettings* s = f.app.Settings();
             EXPECT_EQ(s->PortalURL(), QStringLiteral("https://server.test/api"));
             EXPECT_EQ(s->DefaultURL(), QStringLiteral("https://server.test/api"));
             EXPECT_EQ(s->Username(), QStringLiteral("ann"));
             EXPECT_EQ(s->Company(), QStringLiteral("Acme, Inc."));
             EXPECT_EQ(s->Password(), QStringLiteral("p,a;ss\"w\\rd"));
             const QString key = s->AppID().value() + QStringLiteral("/ann/password");
             EXPECT_EQ(f.secrets->ReadSecret(key), std::optional(QStringLiteral("p,a;ss\"w\\rd")));
             // The password is nowhere in the database file.
             QFile db(f.app.Database()->FileName());
             ASSERT_TRUE(db.open(QIODevice::ReadOnly));
             EXPECT_FALSE(db.readAll().contains("p,a;ss"));
         }},
        {"first start with config.xml whose url holds a user name and password",
         [](ShellFixture& f) {
             WriteConfig(f.docs.Path(), "[user]\r\nurl=https://cfg:hunter2@server.test/api\r\nname=ann\r\npwd=pw\r\n");
         },
         nullptr,
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             // Kept without them: the settings row would hold the password in the clear.
             TQXSettings* s = f.app.Settings();
             EXPECT_EQ(s->PortalURL(), QStringLiteral("https://server.test/api"));
             EXPECT_EQ(s->DefaultURL(), QStringLiteral("https://server.test/api"));
             QFile db(f.app.Database()->FileName());
             ASSERT_TRUE(db.open(QIODevice::ReadOnly));
             EXPECT_FALSE(db.readAll().contains("hunter2"));
         }},
        {"first start with config.xml whose url holds an '@' after the host: stored as written",
         [](ShellFixture& f) {
             WriteConfig(f.docs.Path(),
                         "[user]\r\nurl=https://server.test/svc?contact=it@corp.example\r\nname=ann\r\n"
                         "pwd=pw\r\n");
         },
         nullptr,
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             EXPECT_EQ(f.app.Settings()->PortalURL(),
                       QStringLiteral("https://server.test/svc?contact=it@corp.example"));
             EXPECT_EQ(f.app.Settings()->DefaultURL(),
                       QStringLiteral("https://server.test/svc?contact=it@corp.example"));
         }},
        {"first start with config.xml whose url is no address: not stored, and said",
         [](ShellFixture& f) {
             WriteConfig(f.docs.Path(), "[user]\r\nurl=https://cfg:hun/ter2@other.test/api\r\nname=ann\r\npwd=pw\r\n");
         },
         nullptr,
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             // Its host is unknown: no server is offered the configured account.
             TQXSettings* s = f.app.Settings();
             EXPECT_EQ(s->PortalURL(), QString());
             EXPECT_EQ(s->DefaultURL(), QString());
             EXPECT_EQ(s->Username(), QStringLiteral("ann"));
             EXPECT_EQ(f.prompts.Texts(), QStringList{ConfigAddressNotTakenText()});
             f.prompts.Clear();
             QFile db(f.app.Database()->FileName());
             ASSERT_TRUE(db.open(QIODevice::ReadOnly));
             EXPECT_FALSE(db.readAll().contains("ter2"));
         }},
        {"an older row without AppID gets one",
         nullptr,
         [](ShellFixture& f) { StoreRow(f, {.withAppID = false}); },
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             const QString appID = f.app.Settings()->AppID().value_or(QString());
             EXPECT_TRUE(kBracedGuid.match(appID).hasMatch());
             f.app.Database()->ClearObjectManager();
             EXPECT_EQ(f.Om().FindFirst<TQXSettings>()->AppID(), Nullable<QString>(appID));
         }},
        {"a row without sub-records gets them, saved with the next save",
         nullptr,
         [](ShellFixture& f) { StoreRow(f, {.withParts = false}); },
         V::Welcome,
         {V::None},
         [](ShellFixture& f) {
             ASSERT_NE(f.app.Settings()->SyncState(), nullptr);
             ASSERT_NE(f.app.Settings()->UserData(), nullptr);
             f.app.SaveAnchor();
             f.app.Database()->ClearObjectManager();
             EXPECT_NE(f.Om().FindFirst<TQXSettings>()->SyncState(), nullptr);
             EXPECT_NE(f.Om().FindFirst<TQXSettings>()->UserData(), nullptr);
         }},
        {"credentials correct, first synchronization not done",
         nullptr,
         [](ShellFixture& f) { StoreRow(f, {.credentialsCorrect = true}); },
         V::Welcome,
         {V::None},
         nullptr},
        {"account locked: Account with Home beneath", nullptr,
         [](ShellFixture& f) {
             StoreRow(f, {.credentialsCorrect = true, .firstSyncDone = true, .accountLocked = true});
         },
         V::Account, QList<V>({V::None, V::Home}),
         [](ShellFixture& f) {
             EXPECT_TRUE(f.app.presentationController()->Back());
             EXPECT_EQ(f.app.presentationController()->CurrentView(), V::Home);
         }},
        {"an unset lock counts as unlocked; the missing anchor is created",
         nullptr,
         [](ShellFixture& f) { StoreRow(f, {.credentialsCorrect = true, .firstSyncDone = true}); },
         V::Home,
         {V::None},
         [](ShellFixture& f) {
             ASSERT_NE(f.app.StartupObject()->Anchor(), nullptr);
             EXPECT_EQ(f.Om().FindAll<TIBF_UserExtension>().size(), 1u);
         }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        if (c.arrange)
            c.arrange(f);
        f.Open();
        if (c.arrangeStored)
            c.arrangeStored(f);
        f.app.StartupObject()->StartWorkingAction();
        EXPECT_EQ(f.app.presentationController()->CurrentView(), c.current);
        EXPECT_EQ(f.app.presentationController()->ViewStack(), c.stack);
        if (c.check)
            c.check(f);
        EXPECT_TRUE(f.prompts.Texts().isEmpty()) << f.prompts.Texts().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(Startup, TheBuiltInServiceAddressIsOnlyTheProgramSettingsOne)
{
    ShellFixture f;
    // The program's settings file inside the test's documents folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, f.docs.Path());
    EXPECT_EQ(DefaultServiceAddress(), QString());
    f.Open();
    f.app.StartupObject()->StartWorkingAction();
    EXPECT_EQ(f.app.presentationController()->CurrentView(), V::Welcome);
    EXPECT_EQ(f.app.Settings()->PortalURL(), QString());

    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QERN"), QStringLiteral("QERN"))
        .setValue(kDefaultServiceAddressKey, QStringLiteral("https://qern.example.org/"));
    EXPECT_EQ(DefaultServiceAddress(), QStringLiteral("https://qern.example.org/"));
}

TEST(Startup, PasswordsComeFromTheStoreAndGoBackWhenChanged)
{
    ShellFixture f;
    f.Open();
    StoreRow(f, {});
    const QString key = QStringLiteral("{11111111-2222-3333-4444-555555555555}/ann/password");
    f.secrets->WriteSecret(key, QStringLiteral("secret"));
    f.app.StartupObject()->StartWorkingAction();
    EXPECT_EQ(f.app.Settings()->Password(), QStringLiteral("secret"));

    f.app.Settings()->SetPassword(QStringLiteral("new;one"));
    f.app.Settings()->UserData()->SetexternalSystemUserPWD(QStringLiteral("ext"));
    f.app.SaveAnchor();
    EXPECT_EQ(f.secrets->ReadSecret(key), std::optional(QStringLiteral("new;one")));
    EXPECT_EQ(
        f.secrets->ReadSecret(QStringLiteral("{11111111-2222-3333-4444-555555555555}/ann/externalSystemPassword")),
        std::optional(QStringLiteral("ext")));

    // After a clear the reloaded row has its passwords again.
    f.app.Database()->ClearObjectManager();
    f.app.StartupObject()->ReloadSettings();
    EXPECT_EQ(f.app.Settings()->Password(), QStringLiteral("new;one"));
    EXPECT_EQ(f.app.Settings()->UserData()->externalSystemUserPWD(), Nullable<QString>(QStringLiteral("ext")));
}

TEST(Startup, SettingsThatCannotBeCreatedAreReported)
{
    ShellFixture f;
    f.Open();
    // A database that refuses the row.
    f.Om().Connection().Execute(QStringLiteral(
        "CREATE TRIGGER refuse_settings BEFORE INSERT ON QXSettings BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    f.app.StartupObject()->StartWorkingAction();
    EXPECT_EQ(f.app.Settings(), nullptr);
    EXPECT_EQ(f.app.presentationController()->CurrentView(), V::None);
    ASSERT_EQ(f.prompts.Texts().size(), 1);
    EXPECT_TRUE(f.prompts.Texts()[0].startsWith(QStringLiteral("The settings could not be created: ")));
}

TEST(Startup, StartupPreparesEveryScreenThenShowsTheFirstOne)
{
    struct Counting : TViewControllerBaseImpl {
        int prepared = 0;
        int entered = 0;
        void PrepareView() override { ++prepared; }
        void AfterEnterView() override { ++entered; }
    };
    ShellFixture f;
    Counting registration;
    f.app.presentationController()->RegisterViewController(V::Registration, &registration);
    f.Open();
    f.app.Startup();
    EXPECT_EQ(registration.prepared, 1);
    EXPECT_EQ(registration.entered, 0);
    EXPECT_EQ(f.app.presentationController()->CurrentView(), V::Welcome);
    EXPECT_EQ(f.host.shown, QList<V>({V::Welcome}));
    // The catalog loader was started: without an index it ends with an empty list.
    QElapsedTimer waited;
    waited.start();
    while (!f.app.areaItemlookup()->IsListAvailable() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(f.app.areaItemlookup()->IsListAvailable());
}

TEST(Startup, StartupFillsTheCustomMeasureTemplates)
{
    // ctest runs each test in a process of its own; run with others, an
    // earlier test may have filled them already.
    if (!GlobalCustomMeasures()->items.empty())
        GTEST_SKIP() << "the custom measures were filled by an earlier test of this process";
    ShellFixture f;
    f.Open();
    f.app.Startup();
    QStringList titles;
    for (const auto& measure : GlobalCustomMeasures()->items)
        titles << measure->title;
    EXPECT_EQ(titles,
              QStringList(
                  {"Custom Measure", "Custom Area Measure", "Custom Control Measure", "Custom Area Control Measure"}));
}
