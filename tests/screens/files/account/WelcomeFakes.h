#pragma once

// The Welcome screen without a display: a view that records what it was
// told and holds the three edits' texts.

#include "screens/files/account/WelcomeView.h"

#include <QStringList>

class TFakeWelcomeView : public IWelcomeView {
public:
    void InitializeToolHeader() override { ++headerInitializations; }
    void SetHeaderUserName(const QString& name) override { headerUser = name; }
    void SetIndicators(TSyncIndicators state) override { indicators = state; }
    void SetCompany(const QString& value) override { company = value; }
    void SetCredentials(const QString& user, const QString& pw, const QString& address) override
    {
        username = user;
        password = pw;
        url = address;
    }
    QString Username() const override { return username; }
    QString Password() const override { return password; }
    QString URL() const override { return url; }
    void SetInputsEnabled(bool enabled) override { inputsEnabled = enabled; }
    void ShowProgressStep(int step) override { progressStep = step; }
    void HideProgressPanel() override { progressStep = 0; }
    void SetStep1Text(const QString& text) override { step1 = text; }
    void SetStep2Text(const QString& text) override { step2 = text; }
    void AppendLog(const QString& line) override { log << line; }
    void CopyToClipboard(const QString& text) override { clipboard = text; }

    int headerInitializations = 0;
    QString headerUser;
    TSyncIndicators indicators = TSyncIndicators::Hidden;
    QString company;
    QString username;
    QString password;
    QString url;
    bool inputsEnabled = false;
    int progressStep = -1; // 0: hidden
    QString step1;
    QString step2;
    QStringList log;
    QString clipboard;
};
