/*
 * Defines the columns of a justification list: day, type, start, end, duration and import mark.
 */
#include "reconciliation/ZetrElencoTsa.h"
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

TfrZetElencoTsa::TfrZetElencoTsa(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZetElencoTsa"));
    ShowListOnly();
    // Start, end and duration each come as a pair, a raw minute field and its text. The raw ones
    // carry -1, false and an empty last name, like the id. The suffixes _1 and _2 tell the end and
    // duration texts from the start text, so these names must match the dataset's fields exactly.
    SetColumns({
        {QStringLiteral("IGIUID"), QStringLiteral("Id"), -1, false, QString()},
        {QStringLiteral("DGIUDATE"), QStringLiteral("Date"), 90, true, QStringLiteral("DGIUDATE")},
        {QStringLiteral("SGIOLDESC"), QStringLiteral("Giorno"), 90, true, QStringLiteral("SGIOLDESC")},
        {QStringLiteral("STSASDESC"), QStringLiteral("Tipologia"), 200, true, QStringLiteral("STSASDESC")},
        {QStringLiteral("IOREMININ"), QStringLiteral("Minuto inizio"), -1, false, QString()},
        {QStringLiteral("SOREMINSDESC"), QStringLiteral("da"), 60, true, QStringLiteral("SOREMINSDESC")},
        {QStringLiteral("IOREMINOUT"), QStringLiteral("Minuto fine"), -1, false, QString()},
        {QStringLiteral("SOREMINSDESC_1"), QStringLiteral("a"), 60, true, QStringLiteral("SOREMINSDESC_1")},
        {QStringLiteral("IGIUDURATA"), QStringLiteral("Minuti"), -1, false, QString()},
        {QStringLiteral("SOREMINSDESC_2"), QStringLiteral("durata"), 60, true, QStringLiteral("SOREMINSDESC_2")},
        {QStringLiteral("GIUIMPORT"), QStringLiteral("Importato"), 80, true, QStringLiteral("GIUIMPORT")},
    });
}
