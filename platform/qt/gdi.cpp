// Fonts and device contexts on QFont and QPainter.
#include "platform/qt/gdi.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QStringList>
#include <set>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/qt/qt_private.h"

namespace {

// Face names (lower case) of the registered font files.
std::set<std::wstring>& RegisteredFaces() {
  // Built on the first call, so it is ready whatever the start-up order. Names go in through Lower
  // and must be looked up the same way: "Hebrew" is kept as "hebrew" and found as "HEBREW".
  static std::set<std::wstring> faces;
  return faces;
}

std::wstring Lower(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out) c = static_cast<wchar_t>(towlower(c));
  return out;
}

// The family is asked of Qt once and kept, so the first call needs the application object to
// exist.
QString SansFamily() {
  static const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  return family;
}

}  // namespace

CFont::CFont() = default;
CFont::~CFont() = default;

// The new QFont is built aside and replaces the old one only at the end, so an empty face leaves
// an earlier font in place. Width, escapement, orientation, character set, precisions, quality and
// pitch have no effect.
bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                       bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision, int quality,
                       int pitchAndFamily, const std::wstring& face) {
  if (face.empty()) return false;
  auto font = std::make_unique<QFont>();
  // A registered font file's face is used by name; every other face is the
  // desktop's sans-serif face.
  if (IsFontFaceRegistered(face)) font->setFamily(ToQString(face));
  else font->setFamily(SansFamily());
  font->setStyleHint(QFont::SansSerif);
  // The sign is dropped: -16 and 16 both give 16 pixels, and 0 gives kDefaultFontHeight, 13.
  int pixels = height < 0 ? -height : height;
  font->setPixelSize(pixels == 0 ? kDefaultFontHeight : pixels);
  // QFont takes weights from 1 to 1000: 0 or less becomes FW_NORMAL, 700 passes unchanged and 1200
  // becomes 1000.
  font->setWeight(static_cast<QFont::Weight>(weight <= 0 ? FW_NORMAL : std::min(weight, 1000)));
  font->setItalic(italic);
  font->setUnderline(underline);
  font->setStrikeOut(strikeOut);
  font_ = std::move(font);
  face_ = face;
  return true;
}

void CFont::DeleteObject() {
  font_.reset();
  face_.clear();
}

std::wstring CFont::FamilyUsed() const { return font_ ? ToWString(font_->family()) : std::wstring(); }

int CFont::PixelHeight() const { return font_ ? font_->pixelSize() : 0; }

// The answer counts font families, not files. Loading the same file again counts them again, while
// the set keeps each name once.
int AddFontResource(const std::wstring& devicePath) {
  std::string host;
  if (!MapDevicePath(WideToCp1252(devicePath), &host)) return 0;
  int id = QFontDatabase::addApplicationFont(QString::fromStdString(host));
  if (id < 0) return 0;
  QStringList families = QFontDatabase::applicationFontFamilies(id);
  for (const QString& family : families) RegisteredFaces().insert(Lower(ToWString(family)));
  return static_cast<int>(families.size());
}

int MeasureTextWidth(const CFont* font, const std::wstring& text) {
  QFont f = font && font->Font() ? *font->Font() : QFont();
  return QFontMetrics(f).horizontalAdvance(ToQString(text));
}

int RegisterDeviceFonts() {
  std::string folder;
  if (!HasDeviceRoot() || !MapDevicePath("\\Windows\\Fonts", &folder)) return 0;
  QDir dir(QString::fromStdString(folder));
  int faces = 0;
  const QStringList files = dir.entryList({"*.ttf", "*.TTF", "*.otf", "*.OTF"}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // A file Qt cannot load adds 0 and the loop goes on; one file with two families and one with a
    // single family give 3.
    faces += AddFontResource(L"\\Windows\\Fonts\\" + ToWString(file));
  }
  return faces;
}

bool IsFontFaceRegistered(const std::wstring& face) { return RegisteredFaces().count(Lower(face)) != 0; }

CDC::~CDC() = default;

void CDC::Begin(QPainter* painter) { painter_ = painter; }

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
  if (painter_) painter_->fillRect(ToQRect(rect), ToQColor(color));
}

COLORREF CDC::SetBkColor(COLORREF color) {
  COLORREF old = bk_;
  bk_ = color;
  return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF old = text_;
  text_ = color;
  return old;
}

int CDC::SetBkMode(int mode) {
  int old = bkMode_;
  bkMode_ = mode;
  return old;
}

// Only the pointer is kept, so the CFont must live while it is selected. The painter takes a copy
// of its QFont; without a painter the choice still counts for GetTextExtent and GetTextMetrics.
const CFont* CDC::SelectObject(const CFont* font) {
  const CFont* old = font_;
  font_ = font;
  if (painter_) {
    if (font && font->Font()) painter_->setFont(*font->Font());
    else painter_->setFont(QFont());
  }
  return old;
}

CSize CDC::GetTextExtent(const std::wstring& text) const {
  QFont f = font_ && font_->Font() ? *font_->Font() : QFont();
  QFontMetrics metrics(f);
  // The height is the font's line height whatever the text: an empty string has width 0 and full
  // height.
  return CSize(metrics.horizontalAdvance(ToQString(text)), metrics.height());
}

bool CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return false;
  QFont f = font_ && font_->Font() ? *font_->Font() : QFont();
  QFontMetrics metrics(f);
  tm->tmHeight = metrics.height();
  tm->tmAscent = metrics.ascent();
  tm->tmDescent = metrics.descent();
  tm->tmAveCharWidth = metrics.averageCharWidth();
  tm->tmExternalLeading = metrics.leading();
  return true;
}

void CDC::TextOut(int x, int y, const std::wstring& text) {
  if (!painter_) return;
  QString q = ToQString(text);
  QFontMetrics metrics(painter_->font());
  if (bkMode_ == OPAQUE) {
    painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(q), metrics.height()), ToQColor(bk_));
  }
  painter_->setPen(ToQColor(text_));
  // drawText wants the baseline while callers give the top edge, so the ascent is added: y 10 with
  // an ascent of 12 draws at 22.
  painter_->drawText(QPoint(x, y + metrics.ascent()), q);
}

void CDC::ExtTextOut(int x, int y, unsigned options, const CRect* rect, const std::wstring& text) {
  if (!painter_) return;
  if (rect && (options & ETO_OPAQUE)) painter_->fillRect(ToQRect(*rect), ToQColor(bk_));
  // Without a rect both options are ignored and this is a plain TextOut.
  bool clip = rect && (options & ETO_CLIPPED);
  if (clip) {
    // Save and restore keep this clip from reaching later drawing; intersecting keeps the clip the
    // painter already had.
    painter_->save();
    painter_->setClipRect(ToQRect(*rect), Qt::IntersectClip);
  }
  TextOut(x, y, text);
  if (clip) painter_->restore();
}

int CDC::GetDeviceCaps(int index) const {
  // At 96 pixels per inch a 12-point font is 12 * 96 / 72 = 16 pixels high. Other indexes answer
  // 0.
  if (index == LOGPIXELSX || index == LOGPIXELSY) return 96;
  return 0;
}

namespace {
// Drawings a back buffer keeps before they are merged into one.
constexpr size_t kMaxDrawings = 64;
}  // namespace

// With no window, no widget or an empty size the painter stays null: IsValid is false and drawing
// calls do nothing. A changed widget size throws away what was drawn before.
CClientDC::CClientDC(CWnd* wnd) : wnd_(wnd) {
  if (!wnd || !wnd->m_widget) return;
  QWidget* w = wnd->m_widget;
  if (w->size().isEmpty()) return;
  if (!wnd->m_backBuffer || wnd->m_backBuffer->size != w->size()) {
    wnd->m_backBuffer = std::make_unique<CWnd::BackBuffer>();
    wnd->m_backBuffer->size = w->size();
  }
  auto& drawings = wnd->m_backBuffer->drawings;
  // Each device context adds a picture, so the list would grow without end. At 64 they are
  // replayed in order, oldest first, into one; the new picture then makes two.
  if (drawings.size() >= kMaxDrawings) {
    QPicture merged;
    QPainter painter(&merged);
    for (const QPicture& picture : drawings) painter.drawPicture(0, 0, picture);
    painter.end();
    drawings.clear();
    drawings.push_back(merged);
  }
  drawings.emplace_back();
  // The painter records into the last element of the vector, so the list must not grow, be merged
  // or be replaced until this object ends.
  own_ = std::make_unique<QPainter>(&drawings.back());
  own_->setClipRect(QRect(QPoint(0, 0), w->size()));
  Begin(own_.get());
}

CClientDC::~CClientDC() {
  if (own_) {
    // The recording is finished before the repaint is asked for, since the picture is complete
    // only then. The CWnd itself must outlive this object; its widget may already be gone.
    own_->end();
    own_.reset();
    if (wnd_ && wnd_->m_widget) wnd_->m_widget->update();
  }
}
