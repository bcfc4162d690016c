/*
 * Stores an operation's result and marks it finished before signalling watchers.
 */
#include "VaultAnswer.h"

namespace clavora::engine {

void VaultAnswer::setResult(QVariant result)
{
    m_result = std::move(result);
    m_finished = true;
    emit answered(m_result);
}

} // namespace clavora::engine

#include "moc_VaultAnswer.cpp"
