#pragma once

#include "vault/VaultAnswer.h"

#include <QTest>
#include <memory>
#include <optional>

// Waits for an answer object of the vault controller, and deletes it: its result, or nothing
// when it did not come within the time.
inline std::optional<QVariant> awaitAnswer(clavora::engine::VaultAnswer* answer,
                                           int timeoutMs = 120000)
{
    const std::unique_ptr<clavora::engine::VaultAnswer> owned(answer);
    if (!QTest::qWaitFor([answer] { return answer->isFinished(); }, timeoutMs))
        return std::nullopt;
    return answer->result();
}

// An answer object for an operation that takes a continuation: `start(context, then)`.
template <typename T, typename Start> clavora::engine::VaultAnswer* answerOf(Start start)
{
    auto* answer = new clavora::engine::VaultAnswer;
    start(answer, answer->receiver<T>());
    return answer;
}
