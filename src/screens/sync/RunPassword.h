#pragma once

// The password a synchronization signs in with. A run never signs in with an
// empty password the user did not type: when this device knows none (no
// system keyring kept it over a restart), the user is asked for it first.

#include <QString>
#include <optional>

class IApplicationContext;
class IPromptService;

// The prompt's text for the user's password.
QString RunPasswordPromptText(const QString& user);
// What a screen says when the user cancelled the prompt.
QString RunPasswordCancelledText();

// The settings' password, or the one typed into the prompt (then kept in the
// settings and the secret store for the rest of the run). nullopt when the
// prompt was cancelled or left empty: the run must not start. Settings that
// could not be read are read again first; when they still cannot be, it
// raises (the cause in words), so a run is never said cancelled unasked.
std::optional<QString> PasswordForRun(IApplicationContext& application, IPromptService& prompts);
