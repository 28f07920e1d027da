#include "screens/sync/RunPassword.h"

#include "model/ApplicationContext.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "shell/screenkit/PromptService.h"

QString RunPasswordPromptText(const QString& user)
{
    return QStringLiteral("QERN does not have the password of %1 on this device. Enter it to synchronize.").arg(user);
}

QString RunPasswordCancelledText() { return QStringLiteral("Synchronization cancelled: no password was entered."); }

std::optional<QString> PasswordForRun(IApplicationContext& application, IPromptService& prompts)
{
    TQXSettings* settings = application.Settings();
    if (!settings) {
        // Settings that could not be read are read now: a failure says why,
        // never that no password was entered.
        application.ReloadSettings();
        settings = application.Settings();
    }
    if (!settings)
        throw qern::Exception(QStringLiteral("The settings of this device could not be found, so the "
                                             "synchronization did not start. Nothing was changed."));
    if (!settings->Password().isEmpty())
        return settings->Password();
    const std::optional<QString> typed = prompts.AskPassword(RunPasswordPromptText(settings->Username()));
    if (!typed || typed->isEmpty())
        return std::nullopt;
    settings->SetPassword(*typed);
    // The next run of this session finds it without asking again.
    application.SaveAnchor();
    return *typed;
}
