/*
 * Sets up a catalogue of two form entries that name their dialog classes as strings, the second
 * one modal.
 */
#include "suite/LyqActivations.h"

// The constructor does not set this pointer.
TdmlyqActivations *dmlyqActivations = nullptr;

TdmlyqActivations::TdmlyqActivations(QObject *parent) : TdmQzAttivazioni(parent)
{
    setObjectName(QStringLiteral("dmlyqActivations"));
    lyqAttActivations = new TQzAttForm(this, QStringLiteral("lyqAttActivations"), QStringLiteral("TfmLyqActivations"));
    lyqAttActivations->Caption = QStringLiteral("Attivazione moduli");
    lyqAttAbilita = new TQzAttForm(this, QStringLiteral("lyqAttAbilita"), QStringLiteral("TfmMurAbilita"));
    lyqAttAbilita->Caption = QStringLiteral("Abilitazioni");
    lyqAttAbilita->Modal = true;
}
