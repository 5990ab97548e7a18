/*
 * Builds a two-page wizard: the first page picks a text file, the second imports it and shows the
 * importer's lines as they come. The path in edPath links the two: CheckButtons keeps Next
 * disabled on the first page while it is blank, and buImportClick passes it to ImportBadgeFile.
 * The import itself is done by TZetImportBadge, which reports through its OnLine callback.
 */
#include "acquisition/ZetFImportBadge.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include "acquisition/ZetuImportBadge.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"

// The factory is registered during static initialisation, under the string given here rather than
// the C++ class name.
static QzRegisterClass regImportBadge(QStringLiteral("TfmZetImportBadge"),
                                      [](QWidget *p) -> QWidget * { return new TfmZetImportBadge(p); });

TfmZetImportBadge::TfmZetImportBadge(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetImportBadge"));
    setWindowTitle(QStringLiteral("Importazione Badge"));
    SetHelpContext(100250);
    resize(720, 480);

    tsScelta = AddPage(QStringLiteral("tsScelta"), QStringLiteral("Scelta"));
    {
        auto *l = new QVBoxLayout(tsScelta);
        auto *la = new QLabel(QStringLiteral("Scegliere  il file contenente i badge da importare \n( badge.txt)"), tsScelta);
        la->setObjectName(QStringLiteral("laScelta"));
        la->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        l->addWidget(la);
        auto *row = new QHBoxLayout;
        edPath = new QLineEdit(tsScelta);
        edPath->setObjectName(QStringLiteral("edPath"));
        row->addWidget(edPath, 1);
        buPath = new QPushButton(QStringLiteral("..."), tsScelta);
        buPath->setObjectName(QStringLiteral("buPath"));
        row->addWidget(buPath);
        l->addLayout(row);
        l->addStretch(1);
    }
    tsImport = AddPage(QStringLiteral("tsImport"), QStringLiteral("Importazione"));
    {
        auto *l = new QVBoxLayout(tsImport);
        buImport = new QPushButton(QStringLiteral("Importa"), tsImport);
        buImport->setObjectName(QStringLiteral("buImport"));
        l->addWidget(buImport, 0, Qt::AlignLeft);
        meImport = new QPlainTextEdit(tsImport);
        meImport->setObjectName(QStringLiteral("meImport"));
        meImport->setReadOnly(true);
        meImport->setLineWrapMode(QPlainTextEdit::NoWrap);
        meImport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        meImport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        l->addWidget(meImport, 1);
    }
    connect(buPath, &QPushButton::clicked, this, &TfmZetImportBadge::buPathClick);
    connect(buImport, &QPushButton::clicked, this, &TfmZetImportBadge::buImportClick);
    // Checks again at each change of the text, so a typed path enables Next just as a picked one
    // does.
    connect(edPath, &QLineEdit::textChanged, this, [this]() { CheckButtons(); });
    GoToPage(0);
}

void TfmZetImportBadge::showEvent(QShowEvent *e)
{
    TfmQzWizard::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; going back to page 0 then would lose the user's place.
    if (!e->spontaneous())
        GoToPage(0);
}

void TfmZetImportBadge::CheckButtons()
{
    // The base class sets the buttons first; the step below can only take Next away, never turn on
    // what the base left off. The edPath test covers calls made before the first page is built.
    TfmQzWizard::CheckButtons();
    if (edPath && CurrentPage() == PageIndex(QStringLiteral("tsScelta")))
        buNext->setEnabled(buNext->isEnabled() && !edPath->text().trimmed().isEmpty());
}

QString TfmZetImportBadge::PromptOpenFile(const QString &previous)
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Importazione Badge"),
                                                        previous.isEmpty() ? QString() : QFileInfo(previous).absolutePath(),
                                                        QStringLiteral("Text files (*.txt *.TXT)"));
    return chosen.isEmpty() ? previous : chosen;
}

void TfmZetImportBadge::buPathClick()
{
    m_dialogFile = PromptOpenFile(m_dialogFile);
    edPath->setText(m_dialogFile);
    CheckButtons();
}

void TfmZetImportBadge::buImportClick()
{
    // ImportBadgeFile only appends, so the lines of the previous run are cleared here.
    meImport->clear();
    ImportBadgeFile(edPath->text());
}

void TfmZetImportBadge::ImportBadgeFile(const QString &fileName)
{
    TZetImportBadge imp(qqoQzGlobConn());
    imp.OnLine = [this](const QString &line) {
        meImport->appendPlainText(line);
        // Lets the memo repaint during the import, which runs on this thread. User input is held
        // back, so a click waits until later instead of being handled in the middle of the import.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    buImport->setEnabled(false);
    try {
        imp.ImportBadgeFile(fileName);
    } catch (const QzError &e) {
        // Restored before the message box, which would otherwise appear under the wait cursor.
        // Override cursors stack, so the one set above needs one matching restore: this one on a
        // QzError, the last line on success.
        QApplication::restoreOverrideCursor();
        buImport->setEnabled(true);
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    buImport->setEnabled(true);
    QApplication::restoreOverrideCursor();
}
