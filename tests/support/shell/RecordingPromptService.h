#pragma once

// A prompt service for tests: keeps every text it was asked to show, in
// order, and answers questions from a script. A question with no scripted
// answer left raises, so an unexpected question fails the test.

#include "shell/screenkit/PromptService.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

enum class TPromptKind { Message, MessageAndWait, OkCancel, YesNo, Password };

struct TRecordedPrompt {
    TPromptKind kind;
    QString text;
    bool operator==(const TRecordedPrompt&) const = default;
};

class TRecordingPromptService : public IPromptService {
public:
    // The answers to the coming questions, in order (true: OK or Yes).
    void Script(const std::vector<bool>& answers);
    // The answers to the coming password prompts, in order (nullopt: Cancel).
    void ScriptPasswords(std::initializer_list<std::optional<QString>> answers);

    void ShowMessage(const QString& text) override;
    void ShowMessageAndWait(const QString& text) override;
    bool ConfirmOkCancel(const QString& text) override;
    bool ConfirmYesNo(const QString& text) override;
    std::optional<QString> AskPassword(const QString& text) override;

    const std::vector<TRecordedPrompt>& Prompts() const { return m_prompts; }
    // Just the texts, in order.
    QStringList Texts() const;
    int UnusedAnswers() const { return static_cast<int>(m_answers.size() + m_passwords.size()); }
    void Clear();

private:
    bool Ask(TPromptKind kind, const QString& text);

    std::vector<TRecordedPrompt> m_prompts;
    std::deque<bool> m_answers;
    std::deque<std::optional<QString>> m_passwords;
};
