/*
 * Draws and runs a small calculator for hours and minutes, computed as whole minutes and shown as
 * text such as 07.30. Mouse and keyboard releases both end in PerformKey, which routes the tag to
 * the digit, point, operation, equals or clear handling. The number being typed lives only in the
 * display; operation and equals keys read it from there, and results are written back to it. The
 * calculation state belongs to this source file, not to the window, so Activate resets it at each
 * opening. Closing through the picture hands the display back in CalculatorValue.
 */
#include "core/ZetfCalcolatrice.h"
#include "core/ZETuUtil.h"
#include "core/ZetuCalculator.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzMessageDlg.h"
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <climits>
#include <cmath>

static QzRegisterClass regCalcolatrice(QStringLiteral("TZetfmCalcolatrice"),
                                       [](QWidget *p) -> QWidget * { return new TZetfmCalcolatrice(p); });

namespace {
// One calculation state for the whole program, as the window is created at each opening.
int A = 0;
int B = 0;
int Op = 0;  // 0 none, 1 +, 2 -, 3 *, 4 /
// Set once an operation key has taken the displayed value into A: the next digit or point then
// starts a new number, and another operation key only replaces Op.
bool NewNumber = false;
bool PointTyped = false;
bool Pressed = false;
QString Result = QStringLiteral("0");

constexpr int kMaxDigits = 15;
constexpr QSize kFace(200, 292);
constexpr QSize kKey(38, 32);

int clampToInt(qint64 v)
{
    return int(qBound(qint64(INT_MIN), v, qint64(INT_MAX)));
}

qint64 readNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

QString keyText(int tag)
{
    switch (tag) {
    case TZetfmCalcolatrice::tagAdd: return QStringLiteral("+");
    case TZetfmCalcolatrice::tagSub: return QStringLiteral("\u2212");
    case TZetfmCalcolatrice::tagMul: return QStringLiteral("\u00D7");
    case TZetfmCalcolatrice::tagDiv: return QStringLiteral("\u00F7");
    case TZetfmCalcolatrice::tagEquals: return QStringLiteral("=");
    case TZetfmCalcolatrice::tagPoint: return QStringLiteral(".");
    case TZetfmCalcolatrice::tagClear: return QStringLiteral("C");
    case TZetfmCalcolatrice::tagAllClear: return QStringLiteral("AC");
    default: return QString::number(tag);
    }
}

QSize keySize(int tag)
{
    if (tag == 0)
        return QSize(kKey.width() * 2 + 6, kKey.height());
    if (tag == TZetfmCalcolatrice::tagEquals)
        return QSize(kKey.width(), kKey.height() * 2 + 6);
    return kKey;
}

QPixmap background()
{
    QPixmap pm(kFace);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kFace.height());
    g.setColorAt(0, QColor(90, 96, 110));
    g.setColorAt(1, QColor(40, 44, 52));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 20, 24), 2));
    p.drawRoundedRect(QRectF(1, 1, kFace.width() - 2, kFace.height() - 2), 20, 20);
    p.setPen(QColor(220, 220, 220));
    QFont f = p.font();
    f.setPointSize(8);
    p.setFont(f);
    p.drawText(QRect(16, 8, 150, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Formato HH.MM"));
    return pm;
}

QPixmap closePicture()
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(190, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 16, 16));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(6, 6), QPointF(12, 12));
    p.drawLine(QPointF(12, 6), QPointF(6, 12));
    return pm;
}
}

int OreMinToInteger(const QString &s)
{
    QString text = s.trimmed();
    if (text.isEmpty())
        return 0;
    const int point = text.indexOf(QLatin1Char('.'));
    // Without a point the text counts as whole hours, so 7 gives 420.
    if (point < 0)
        return clampToInt(readNumber(text) * 60);
    bool negative = false;
    int start = 0;
    // The sign is cut off and applied at the end, because -0 read as a number would lose it: -0.30
    // gives -30.
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        start = 1;
    }
    const QString hours = text.mid(start, point - start);
    QString minutes = text.mid(point + 1);
    // A single digit counts as tens: 7.3 gives 30 minutes and 450 in total, while 7.03 gives 423.
    // A bare 7. becomes 0 minutes.
    if (minutes.length() < 2)
        minutes += QLatin1Char('0');
    // large hour counts saturate instead of wrapping round
    const qint64 value = qBound<qint64>(-qint64(INT_MAX), readNumber(hours), qint64(INT_MAX)) * 60
                         + qBound<qint64>(-qint64(INT_MAX), readNumber(minutes), qint64(INT_MAX));
    return clampToInt(negative ? -value : value);
}

QString IntegerToOreMin(int minutes)
{
    return MinutesToText(minutes);
}

QPixmap ZetCalcBitmap(int resourceNumber)
{
    static QHash<int, QPixmap> cache;
    auto it = cache.constFind(resourceNumber);
    if (it != cache.constEnd())
        return *it;
    // The number packs tag and state as (tag + 1) * 10 + pressed, the way ShowPressed builds it:
    // 80 and 81 are the two pictures of key 7, and 80 / 10 - 1 leads back to 7.
    const int tag = resourceNumber / 10 - 1;
    const bool pressed = resourceNumber % 10 == 1;
    const QSize size = keySize(tag);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor face = tag <= 9 || tag == TZetfmCalcolatrice::tagPoint ? QColor(235, 235, 235)
                  : tag >= TZetfmCalcolatrice::tagClear            ? QColor(230, 120, 60)
                                                                   : QColor(170, 190, 215);
    if (pressed)
        face = face.darker(135);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, pressed ? -1 : -2, pressed ? -1 : -3);
    if (!pressed) {
        p.setBrush(QColor(0, 0, 0, 110));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r.translated(1, 2), 6, 6);
    }
    p.setBrush(face);
    p.setPen(QPen(face.darker(160), 1));
    p.drawRoundedRect(r.translated(pressed ? 1 : 0, pressed ? 1 : 0), 6, 6);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(tag == TZetfmCalcolatrice::tagAllClear ? 9 : 12);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(r.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, keyText(tag));
    // Painting has to end before the pixmap is copied into the cache, as a pixmap should not be
    // copied while a painter is active on it.
    p.end();
    cache.insert(resourceNumber, pm);
    return pm;
}

// ---- keys --------------------------------------------------------------------------------

TZetCalcKey::TZetCalcKey(TZetfmCalcolatrice *owner, int tag) : QLabel(owner), m_owner(owner), m_tag(tag)
{
    setObjectName(QStringLiteral("imKey%1").arg(tag));
    setFixedSize(keySize(tag));
    ShowPressed(false);
}

void TZetCalcKey::ShowPressed(bool pressed)
{
    setPixmap(ZetCalcBitmap((m_tag + 1) * 10 + (pressed ? 1 : 0)));
    setProperty("pressed", pressed);
}

// The base handler is not called, so the event stays accepted and does not reach the window, where
// it would start a drag.
void TZetCalcKey::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    ShowPressed(true);
    Pressed = true;
}

void TZetCalcKey::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    // The pressed label keeps receiving moves outside its area, so sliding off releases the key
    // without action and sliding back arms it again.
    const bool inside = rect().contains(e->position().toPoint());
    ShowPressed(inside);
    Pressed = inside;
}

void TZetCalcKey::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !Pressed)
        return;
    ShowPressed(false);
    // Cleared before the action, because PerformKey can open a message box.
    Pressed = false;
    m_owner->PerformKey(m_tag);
}

// ---- window ------------------------------------------------------------------------------

TZetfmCalcolatrice::TZetfmCalcolatrice(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ZetfmCalcolatrice"));
    setFixedSize(kFace);
    setAttribute(Qt::WA_TranslucentBackground);

    imBackground = new QLabel(this);
    imBackground->setObjectName(QStringLiteral("imBackground"));
    imBackground->setPixmap(background());
    imBackground->setGeometry(QRect(QPoint(0, 0), kFace));
    imBackground->setAttribute(Qt::WA_TransparentForMouseEvents);

    imClose = new QLabel(this);
    imClose->setObjectName(QStringLiteral("imClose"));
    imClose->setProperty("tag", int(tagClose));
    imClose->setPixmap(closePicture());
    imClose->setGeometry(kFace.width() - 32, 8, 18, 18);
    imClose->setToolTip(QStringLiteral("Exit"));
    imClose->installEventFilter(this);

    lbNumber = new QLabel(this);
    lbNumber->setObjectName(QStringLiteral("lbNumber"));
    lbNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbNumber->setStyleSheet(QStringLiteral("QLabel { background: black; color: #00e000; padding-right: 4px;"
                                           " border: 1px solid #202020; border-radius: 3px; }"));
    QFont df = lbNumber->font();
    df.setFamily(QStringLiteral("Monospace"));
    df.setStyleHint(QFont::TypeWriter);
    df.setPointSize(13);
    df.setBold(true);
    lbNumber->setFont(df);
    lbNumber->setGeometry(14, 32, kFace.width() - 28, 36);
    lbNumber->setAttribute(Qt::WA_TransparentForMouseEvents);

    // rows of the face: tag and grid position (column, row)
    struct Place { int tag, col, row; };
    const Place places[] = {
        {tagClear, 0, 0}, {tagAllClear, 1, 0}, {tagDiv, 2, 0}, {tagMul, 3, 0},
        {7, 0, 1}, {8, 1, 1}, {9, 2, 1}, {tagSub, 3, 1},
        {4, 0, 2}, {5, 1, 2}, {6, 2, 2}, {tagAdd, 3, 2},
        {1, 0, 3}, {2, 1, 3}, {3, 2, 3}, {tagEquals, 3, 3},
        {0, 0, 4}, {tagPoint, 2, 4},
    };
    for (const Place &pl : places) {
        auto *key = new TZetCalcKey(this, pl.tag);
        // Columns are 38 + 6 = 44 apart and rows 32 + 6 = 38, so key 5 at column 1, row 2 lands at
        // 60, 158.
        key->move(16 + pl.col * (kKey.width() + 6), 82 + pl.row * (kKey.height() + 6));
        m_keys.insert(pl.tag, key);
    }

    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(kFace)), 20, 20);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    SetDisplay(QStringLiteral("0"));
    A = B = 0;
    Op = 0;
    PointTyped = Pressed = false;
    Result = QStringLiteral("0");
}

QString TZetfmCalcolatrice::Display() const
{
    return lbNumber->text();
}

void TZetfmCalcolatrice::SetDisplay(const QString &text)
{
    lbNumber->setText(text);
}

void TZetfmCalcolatrice::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the opening resets: a message box closing must not wipe the calculation.
    if (!e->spontaneous())
        Activate();
}

void TZetfmCalcolatrice::Activate()
{
    // The starting value goes into the display only; A stays 0 until the first operation key reads
    // it from there, which needs NewNumber to be false.
    if (CalculatorForValue && !CalculatorValue.isEmpty())
        SetDisplay(CalculatorValue);
    else
        SetDisplay(QStringLiteral("0"));
    A = B = 0;
    Op = 0;
    // a new-number mark left by the last window would make the next operation skip the value shown
    NewNumber = false;
    PointTyped = Pressed = false;
    Result = QStringLiteral("0");
    setFocus();
}

void TZetfmCalcolatrice::PerformKey(int tag)
{
    if (tag >= 0 && tag <= 9)
        DigitKey(tag);
    else if (tag == tagPoint)
        PointKey();
    else if (tag >= tagAdd && tag <= tagDiv)
        OperationKey(tag);
    else if (tag == tagEquals)
        EqualsKey();
    else if (tag == tagClear) {
        // With an operation pending only the second number is dropped, while A and Op stay: 7 + 3
        // C 2 = gives 09.00.
        if (Op != 0)
            B = 0;
        else
            A = 0;
        SetDisplay(QStringLiteral("0"));
    } else if (tag == tagAllClear) {
        A = B = 0;
        Result = QStringLiteral("0");
        PointTyped = NewNumber = false;
        Op = 0;
        SetDisplay(QStringLiteral("0"));
    }
}

void TZetfmCalcolatrice::DigitKey(int digit)
{
    QString d = Display();
    if (d == QLatin1String("0"))
        d.clear();
    if (NewNumber && !PointTyped) {
        d.clear();
        NewNumber = false;
    }
    // The limit counts every character, the point and a minus included; further digits are
    // ignored.
    if (d.length() < kMaxDigits)
        d += QChar(u'0' + digit);
    SetDisplay(d);
}

void TZetfmCalcolatrice::PointKey()
{
    const QString d = Display();
    if (d.contains(QLatin1Char('.')) && Op == 0)
        return;
    // After 7.30 + the display still shows the first number, so the point opens the second with 0.
    // and typing 1 and 5 makes it 0.15, or 15 minutes.
    if (NewNumber) {
        SetDisplay(QStringLiteral("0."));
        // the point starts the new number, so the next operation must take it
        NewNumber = false;
    } else {
        SetDisplay(d + QLatin1Char('.'));
    }
    PointTyped = true;
}

// Works strictly from left to right: in 2 + 3 * 2 = the * key first computes 120 + 180 = 300
// minutes, and = then doubles that to 600, shown as 10.00.
void TZetfmCalcolatrice::OperationKey(int tag)
{
    if (!NewNumber)
        PendingStep();
    // Has to follow PendingStep, which sets Op back to 0 after computing. The subtraction maps the
    // tags from tagAdd to tagDiv onto 1 to 4, so they must stay consecutive and start at 10.
    Op = tag - 9;
}

// Reads the display by the meaning of Op: 3 after + is three hours, or 180 minutes, but after * it
// is the factor 3. On false neither B nor the display has changed, so the number can be corrected.
bool TZetfmCalcolatrice::ReadSecondOperand()
{
    const QString d = Display();
    if (Op == 1 || Op == 2) {
        B = OreMinToInteger(d);
        return true;
    }
    if (d.contains(QLatin1Char('.'))) {
        QzMessageDlg(QStringLiteral("Impossibile moltiplicare o dividere per un numero non intero"), mtError, mbOK);
        return false;
    }
    const qint64 n = readNumber(d);
    if (Op == 4 && n == 0) {
        QzMessageDlg(QStringLiteral("Impossibile dividere per zero"), mtError, mbOK);
        return false;
    }
    B = clampToInt(n);
    return true;
}

bool TZetfmCalcolatrice::PendingStep()
{
    if (Op == 0) {
        A = OreMinToInteger(Display());
    } else {
        if (!ReadSecondOperand())
            return false;
        ComputeResult();
    }
    NewNumber = true;
    PointTyped = false;
    return true;
}

void TZetfmCalcolatrice::EqualsKey()
{
    // ComputeResult leaves Op at 0, so pressing = again does nothing.
    if (Op == 0)
        return;
    if (!ReadSecondOperand())
        return;
    ComputeResult();
    PointTyped = false;
    A = OreMinToInteger(Display());
    B = 0;
    Result = QStringLiteral("0");
}

void TZetfmCalcolatrice::ComputeResult()
{
    // 64 bits hold any sum, difference or product of two ints; clampToInt then stops at the int
    // limits. For 1.30 * 3 the value is 90 * 3 = 270, shown as 04.30. ReadSecondOperand has ruled
    // out a zero divisor.
    qint64 v = A;
    switch (Op) {
    case 1: v = qint64(A) + B; break;
    case 2: v = qint64(A) - B; break;
    case 3: v = qint64(A) * B; break;
    // So 5 minutes / 2 gives 2, and 7 minutes / 2 gives 4.
    case 4: v = qint64(std::rint(double(A) / double(B))); break;  // halves to the even neighbour
    default: break;
    }
    Result = IntegerToOreMin(clampToInt(v));
    SetDisplay(Result);
    A = OreMinToInteger(Result);
    Op = 0;
}

void TZetfmCalcolatrice::CloseWithValue()
{
    // The text goes back as shown, so a typed 7 stays 7 rather than 07.00. Without
    // CalculatorForValue the old value is cleared, leaving nothing stale for a caller to read.
    if (CalculatorForValue)
        CalculatorValue = Display();
    else
        CalculatorValue.clear();
    accept();
}

// Digits count from either part of the keyboard, the operators from the keypad alone. A result of
// -1 leaves the key to QDialog.
int TZetfmCalcolatrice::KeyTagFor(const QKeyEvent *e)
{
    const bool pad = e->modifiers() & Qt::KeypadModifier;
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k - Qt::Key_0;
    switch (k) {
    case Qt::Key_Plus: return pad ? int(tagAdd) : -1;
    case Qt::Key_Minus: return pad ? int(tagSub) : -1;
    case Qt::Key_Asterisk: return pad ? int(tagMul) : -1;
    case Qt::Key_Slash: return pad ? int(tagDiv) : -1;
    case Qt::Key_Enter:
    case Qt::Key_Return: return tagEquals;
    case Qt::Key_Period:
    case Qt::Key_Comma: return tagPoint;
    case Qt::Key_Delete:
    case Qt::Key_Cancel: return tagAllClear;  // Ctrl+Break
    default: return -1;
    }
}

void TZetfmCalcolatrice::keyPressEvent(QKeyEvent *e)
{
    const int tag = KeyTagFor(e);
    if (tag < 0) {
        QDialog::keyPressEvent(e);  // Escape closes, handing back nothing new
        return;
    }
    e->accept();
    // The press only shows the key; the action waits for the release, as with the mouse. Repeats
    // are ignored here and in keyReleaseEvent, so holding a key enters it once.
    if (!e->isAutoRepeat()) {
        if (TZetCalcKey *key = Key(tag))
            key->ShowPressed(true);
        Pressed = true;
    }
}

void TZetfmCalcolatrice::keyReleaseEvent(QKeyEvent *e)
{
    const int tag = KeyTagFor(e);
    if (tag < 0 || e->isAutoRepeat()) {
        QDialog::keyReleaseEvent(e);
        return;
    }
    e->accept();
    if (TZetCalcKey *key = Key(tag))
        key->ShowPressed(false);
    Pressed = false;
    PerformKey(tag);
}

void TZetfmCalcolatrice::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        // The window has no title bar and moves itself. Pressed at 510, 320 with the corner at
        // 500, 300, the offset is 10, 20; a move to 530, 330 then puts the corner at 520, 310.
        m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(e);
}

void TZetfmCalcolatrice::mouseMoveEvent(QMouseEvent *e)
{
    // The first move without the left button held ends the drag.
    if (m_dragging && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_dragOffset);
    else
        m_dragging = false;
    QDialog::mouseMoveEvent(e);
}

bool TZetfmCalcolatrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imClose && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        CloseWithValue();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
