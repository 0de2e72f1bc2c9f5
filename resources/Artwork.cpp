/*
 * Paints a radar speed sign with QPainter, as a square icon and as a larger scene. Both are built
 * from the same helpers: DrawPanel for the solar panel, and DrawSpeed, which places two
 * seven-segment digits through DrawDigit. The helpers scale with the rectangle they get and leave
 * their own pen and brush on the painter, so callers set theirs again before the next outlined
 * shape. Painting runs back to front, later shapes covering the joints of earlier ones. A
 * QGuiApplication must exist first, as QPixmap needs one.
 */
#include "resources/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace kestro {

namespace {

const QColor kBoard(0x1e, 0x22, 0x28);
const QColor kBoardEdge(0xf2, 0xc2, 0x00);
const QColor kDigitOn(0xff, 0xa8, 0x00);
const QColor kDigitOff(0x3a, 0x32, 0x24);
const QColor kPanel(0x2a, 0x5d, 0xb0);
const QColor kPanelLine(0x9c, 0xc0, 0xf0);
const QColor kPole(0x8a, 0x90, 0x98);
const QColor kBeam(0x3c, 0xb0, 0x5a);

// Segments a..g lit for each digit, bit 0 = a.
constexpr std::array<int, 10> kSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// digit indexes kSegments, so it must be 0 to 9. The side bars stop 0.3 t short of the middle
// line, which keeps b and c two bars when both are lit.
void DrawDigit(QPainter& p, const QRectF& cell, int digit, bool showOff) {
  const qreal t = cell.width() * 0.2;
  const qreal x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
  const qreal half = h / 2;
  const std::array<QRectF, 7> segments{{
      {x + t * 0.6, y, w - 1.2 * t, t},                    // a
      {x + w - t, y + t * 0.6, t, half - t * 0.9},         // b
      {x + w - t, y + half + t * 0.3, t, half - t * 0.9},  // c
      {x + t * 0.6, y + h - t, w - 1.2 * t, t},            // d
      {x, y + half + t * 0.3, t, half - t * 0.9},          // e
      {x, y + t * 0.6, t, half - t * 0.9},                 // f
      {x + t * 0.6, y + half - t / 2, w - 1.2 * t, t},     // g
  }};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    // Digit 4 is 0x66, bits 1, 2, 5 and 6: segments b, c, f and g.
    const bool lit = (kSegments[digit] >> i) & 1;
    if (!lit && !showOff) continue;
    p.setBrush(lit ? kDigitOn : kDigitOff);
    p.drawRoundedRect(segments[i], t * 0.3, t * 0.3);
  }
}

// Two digits side by side, centred in area.
void DrawSpeed(QPainter& p, const QRectF& area, int speed, bool showOff) {
  const qreal digitHeight = area.height();
  // The pair with its gap takes 2.22 digit widths, so the 0.42 cap holds it to about 93% of a
  // narrow area's width.
  const qreal digitWidth = std::min(digitHeight * 0.58, area.width() * 0.42);
  const qreal gap = digitWidth * 0.22;
  const qreal left = area.center().x() - digitWidth - gap / 2;
  // 35 splits into 3 and 5; a speed under 10 gets a leading 0, and hundreds are dropped.
  DrawDigit(p, QRectF(left, area.top(), digitWidth, digitHeight), speed / 10 % 10, showOff);
  DrawDigit(p, QRectF(left + digitWidth + gap, area.top(), digitWidth, digitHeight), speed % 10,
            showOff);
}

void DrawPanel(QPainter& p, const QRectF& r, bool grid) {
  QPolygonF panel;
  const qreal slant = r.width() * 0.08;
  panel << QPointF(r.left() + slant, r.top()) << QPointF(r.right() - slant, r.top())
        << r.bottomRight() << r.bottomLeft();
  p.setPen(QPen(kPanelLine, std::max<qreal>(1.0, r.height() * 0.06)));
  p.setBrush(kPanel);
  p.drawPolygon(panel);
  if (!grid) return;
  for (int i = 1; i < 4; ++i) {
    const qreal f = i / 4.0;
    // Top ends are spread over the shortened top edge and bottom ends over the full width, so the
    // middle line is upright and the outer two lean with the sides.
    const qreal top = r.left() + slant + (r.width() - 2 * slant) * f;
    p.drawLine(QPointF(top, r.top()), QPointF(r.left() + r.width() * f, r.bottom()));
  }
  p.drawLine(QPointF(r.left() + slant / 2, r.center().y()),
             QPointF(r.right() - slant / 2, r.center().y()));
}

}  // namespace

QPixmap ApplicationIconPixmap(int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap's content is undefined; without this, whatever the sign leaves uncovered would
  // show garbage.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const bool small = size < 24;
  const QRectF board = small ? QRectF(0.5, s * 0.12, s - 1, s * 0.76)
                             : QRectF(s * 0.06, s * 0.26, s * 0.88, s * 0.54);
  if (!small) {
    p.fillRect(QRectF(s * 0.45, board.bottom(), s * 0.10, s - board.bottom()), kPole);
    DrawPanel(p, QRectF(s * 0.18, s * 0.04, s * 0.64, s * 0.17), size >= 48);
    // Spans 0.20 to 0.27 of the size, overlapping the panel's bottom at 0.21 and the board's top
    // at 0.26 so that no gap shows.
    p.fillRect(QRectF(s * 0.47, s * 0.20, s * 0.06, s * 0.07), kPole);
  }
  p.setPen(QPen(kBoardEdge, std::max<qreal>(1.0, s / 24)));
  p.setBrush(kBoard);
  p.drawRoundedRect(board, s * 0.06, s * 0.06);
  const qreal inset = board.height() * 0.18;
  DrawSpeed(p, board.adjusted(inset, inset, -inset, -inset), 35, size >= 48);
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Each size is painted afresh: 16 gets the board alone, 24 and 32 a plain panel, 48 and up the
  // grid and unlit segments.
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ApplicationIconPixmap(size));
  return icon;
}

QPixmap AboutPicture() {
  const int w = kAboutPictureWidth, h = kAboutPictureHeight;
  QPixmap pixmap(w, h);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(0xcf, 0xe6, 0xfb));
  sky.setColorAt(1, QColor(0xf6, 0xfa, 0xfe));
  p.fillRect(pixmap.rect(), sky);
  p.fillRect(QRectF(0, h - 12, w, 12), QColor(0x9c, 0xc4, 0x7c));

  // Pole, solar panel on its bracket, the board and the radar under it.
  p.fillRect(QRectF(62, 20, 6, h - 24), kPole);
  // Panel, board and radar are centred on the pole's middle, x = 65, so they have to move
  // together.
  DrawPanel(p, QRectF(40, 6, 50, 14), true);
  const QRectF board(26, 28, 78, 52);
  p.setPen(QPen(kBoardEdge, 2.5));
  p.setBrush(kBoard);
  p.drawRoundedRect(board, 5, 5);
  QFont font = p.font();
  font.setPixelSize(8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(board.left(), board.top() + 3, board.width(), 10), Qt::AlignCenter,
             QStringLiteral("YOUR SPEED"));
  DrawSpeed(p, QRectF(board.left() + 10, board.top() + 16, board.width() - 20, 30), 35, true);

  const QRectF radar(57, 84, 16, 9);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x50, 0x56, 0x60));
  p.drawRoundedRect(radar, 3, 3);
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 3; ++i) {
    QColor beam = kBeam;
    beam.setAlpha(255 - i * 50);
    p.setPen(QPen(beam, 2));
    const qreal r = 8.0 * i;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: 150 to
    // 210 degrees opens to the left of the radar.
    p.drawArc(QRectF(radar.left() - r, radar.center().y() - r, 2 * r, 2 * r), 150 * 16, 60 * 16);
  }
  return pixmap;
}

}  // namespace kestro
