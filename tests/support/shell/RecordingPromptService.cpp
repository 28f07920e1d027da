/*
 * Records every prompt and answers the ones that ask from two queues: one for yes-or-no questions,
 * one for passwords. Tests fill the queues before the code under test runs, then compare what was
 * recorded. Messages take nothing from either queue.
 */
#include "RecordingPromptService.h"

#include "platform/Exception.h"

void TRecordingPromptService::Script(const std::vector<bool>& answers)
{
    // Appends, so a second call adds to answers not yet used.
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void TRecordingPromptService::ScriptPasswords(std::initializer_list<std::optional<QString>> answers)
{
    m_passwords.insert(m_passwords.end(), answers.begin(), answers.end());
}

std::optional<QString> TRecordingPromptService::AskPassword(const QString& text)
{
    // Recorded before the queue is checked, so an unscripted prompt still shows up in Prompts.
    m_prompts.push_back({TPromptKind::Password, text});
    if (m_passwords.empty())
        throw qern::Exception(QStringLiteral("No scripted password for the prompt: ") + text);
    // A nullopt here is a scripted Cancel, unlike an empty queue, which throws above.
    std::optional<QString> answer = m_passwords.front();
    m_passwords.pop_front();
    return answer;
}

void TRecordingPromptService::ShowMessage(const QString& text) { m_prompts.push_back({TPromptKind::Message, text}); }

void TRecordingPromptService::ShowMessageAndWait(const QString& text)
{
    m_prompts.push_back({TPromptKind::MessageAndWait, text});
}

bool TRecordingPromptService::ConfirmOkCancel(const QString& text) { return Ask(TPromptKind::OkCancel, text); }

bool TRecordingPromptService::ConfirmYesNo(const QString& text) { return Ask(TPromptKind::YesNo, text); }

// Both kinds of question share one queue: after Script({true, false}), a ConfirmYesNo followed by
// a ConfirmOkCancel gets true, then false.
bool TRecordingPromptService::Ask(TPromptKind kind, const QString& text)
{
    m_prompts.push_back({kind, text});
    if (m_answers.empty())
        throw qern::Exception(QStringLiteral("No scripted answer for the question: ") + text);
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList TRecordingPromptService::Texts() const
{
    QStringList texts;
    for (const TRecordedPrompt& p : m_prompts)
        texts << p.text;
    return texts;
}

// Drops unused answers as well, so UnusedAnswers is 0 afterwards.
void TRecordingPromptService::Clear()
{
    m_prompts.clear();
    m_answers.clear();
    m_passwords.clear();
}
