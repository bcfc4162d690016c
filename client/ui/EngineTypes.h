#pragma once

#include "vault/VaultController.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// Makes the engine's controller a known type in QML without the engine depending on QML.
struct VaultControllerForeign {
    Q_GADGET
    QML_FOREIGN(clavora::engine::VaultController)
    QML_NAMED_ELEMENT(VaultController)
    QML_UNCREATABLE("The program makes the vault controller.")
};

// What QML gets from an awaited operation of the controller.
struct VaultAnswerForeign {
    Q_GADGET
    QML_FOREIGN(clavora::engine::VaultAnswer)
    QML_NAMED_ELEMENT(VaultAnswer)
    QML_UNCREATABLE("The vault controller makes its answers.")
};
