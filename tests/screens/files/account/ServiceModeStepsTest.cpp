// The service-mode steps without widgets: the service password compared
// exactly, the warning, the new account data, and cancel on every step.

#include "screens/files/account/ServiceModeSteps.h"
#include "screens/files/FileScreenApplication.h"

#include <gtest/gtest.h>

namespace {

class TFakeSubViewAccount : public ISubViewAccount {
public:
    void ShowTab(TServiceModeTab value) override { tab = value; }
    void SetDoneCaption(const QString& text) override { doneCaption = text; }
    void ShowServicePasswordMessage(const QString& text, TAlphaColor value) override
    {
        serviceMessage = text;
        serviceMessageColor = value;
    }
    void ShowPasswordInvalid(const QString& text) override { passwordInvalid = text; }
    void ShowData(const QString& url, const QString& user) override
    {
        serviceURL = url;
        userName = user;
        password.clear();
    }
    QString ServicePassword() const override { return servicePassword; }
    QString ServiceURL() const override { return serviceURL; }
    QString UserName() const override { return userName; }
    QString Password() const override { return password; }

    TServiceModeTab tab = TServiceModeTab::Data;
    QString doneCaption;
    QString serviceMessage = kServicePasswordMessage;
    TAlphaColor serviceMessageColor = 0xFF000000;
    QString passwordInvalid;
    QString servicePassword;
    QString serviceURL;
    QString userName;
    QString password;
};

struct StepsFixture {
    TFakeSubViewAccount view;
    TSubControllerAccountDTO dto{QStringLiteral("https://old.example/"), QStringLiteral("old.user"), QString(), true};
    TServiceModeSteps steps{view, dto, kDefaultServicePassword};

    StepsFixture() { steps.Start(); }
    // Through the password and the warning onto the data step.
    void ToDataStep()
    {
        view.servicePassword = kDefaultServicePassword;
        ASSERT_FALSE(steps.DoNextStep());
        ASSERT_FALSE(steps.DoNextStep());
        ASSERT_EQ(steps.StageIndex(), 2);
    }
};

TEST(ServiceModeSteps, StartsOnThePasswordStepWithTheCurrentAccountAndNoChange)
{
    StepsFixture f;
    EXPECT_EQ(f.steps.StageIndex(), 0);
    EXPECT_EQ(f.view.tab, TServiceModeTab::Password);
    EXPECT_EQ(f.view.doneCaption, kNextCaption);
    EXPECT_EQ(f.view.serviceURL, QStringLiteral("https://old.example/"));
    EXPECT_EQ(f.view.userName, QStringLiteral("old.user"));
    EXPECT_FALSE(f.dto.wantChange);
}

TEST(ServiceModeSteps, OnlyTheExactServicePasswordOpensTheWarning)
{
    const struct {
        QString typed;
        bool accepted;
    } cases[] = {
        {kDefaultServicePassword, true},
        {kDefaultServicePassword.toUpper(), false},
        {kDefaultServicePassword + QLatin1Char(' '), false},
        {QString(), false},
        {QStringLiteral("wrong"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        StepsFixture f;
        f.view.servicePassword = c.typed;
        EXPECT_FALSE(f.steps.DoNextStep());
        if (c.accepted) {
            EXPECT_EQ(f.steps.StageIndex(), 1);
            EXPECT_EQ(f.view.tab, TServiceModeTab::Warning);
            EXPECT_EQ(f.view.doneCaption, kNextCaption);
            EXPECT_EQ(f.view.serviceMessage, kServicePasswordMessage);
        } else {
            EXPECT_EQ(f.steps.StageIndex(), 0);
            EXPECT_EQ(f.view.tab, TServiceModeTab::Password);
            EXPECT_EQ(f.view.serviceMessage, kServicePasswordRefused);
            EXPECT_EQ(f.view.serviceMessageColor, 0xFFFF0000u);
            // No limit on attempts: the right one still opens the warning.
            f.view.servicePassword = kDefaultServicePassword;
            f.steps.DoNextStep();
            EXPECT_EQ(f.steps.StageIndex(), 1);
        }
        EXPECT_FALSE(f.dto.wantChange);
    }
}

TEST(ServiceModeSteps, TheWarningLeadsToTheDataStepWithDone)
{
    StepsFixture f;
    f.ToDataStep();
    EXPECT_EQ(f.view.tab, TServiceModeTab::Data);
    EXPECT_EQ(f.view.doneCaption, kDoneCaption);
    EXPECT_FALSE(f.dto.wantChange);
}

TEST(ServiceModeSteps, AnEmptyNewPasswordIsRefusedAndTheStepStays)
{
    StepsFixture f;
    f.ToDataStep();
    f.view.serviceURL = QStringLiteral("https://new.example/");
    EXPECT_FALSE(f.steps.DoNextStep());
    EXPECT_EQ(f.view.passwordInvalid, kUserPasswordMissing);
    EXPECT_EQ(f.steps.StageIndex(), 2);
    EXPECT_FALSE(f.dto.wantChange);
    EXPECT_EQ(f.dto.url, QStringLiteral("https://old.example/"));
}

TEST(ServiceModeSteps, AConfirmedDataStepTakesAddressAndUserAsTheyStand)
{
    const struct {
        QString url;
        QString user;
    } cases[] = {
        // The user name as typed; an address with blanks around it is no
        // address, which the address's own tests refuse.
        {QStringLiteral("https://new.example/?contact=it@corp.example"), QStringLiteral(" New.User ")},
        {QString(), QString()}, // empty ones are taken too
    };
    for (const auto& c : cases) {
        StepsFixture f;
        f.ToDataStep();
        f.view.serviceURL = c.url;
        f.view.userName = c.user;
        f.view.password = QStringLiteral("Secret 1");
        EXPECT_TRUE(f.steps.DoNextStep());
        EXPECT_TRUE(f.dto.wantChange);
        EXPECT_EQ(f.dto.url, c.url);
        EXPECT_EQ(f.dto.user, c.user);
        EXPECT_EQ(f.dto.password, QStringLiteral("Secret 1"));
    }
}

TEST(ServiceModeSteps, CancelOnEveryStepAsksForNoChange)
{
    for (int step = 0; step <= 2; ++step) {
        SCOPED_TRACE(step);
        StepsFixture f;
        f.view.servicePassword = kDefaultServicePassword;
        f.view.password = QStringLiteral("typed");
        for (int i = 0; i < step; ++i)
            f.steps.DoNextStep();
        ASSERT_EQ(f.steps.StageIndex(), step);
        f.steps.DoCancel();
        EXPECT_FALSE(f.dto.wantChange);
        EXPECT_EQ(f.dto.url, QStringLiteral("https://old.example/"));
        EXPECT_EQ(f.dto.user, QStringLiteral("old.user"));
        EXPECT_TRUE(f.dto.password.isEmpty());
    }
}

} // namespace
