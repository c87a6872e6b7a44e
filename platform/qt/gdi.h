// Fonts and device contexts. CFont holds a font made from pixel height,
// weight and face name; faces the desktop does not have ("Arial", "Tahoma",
// "System") resolve to its sans-serif face, and faces of font files registered
// with AddFontResource are used by their name. CDC draws fills and text into a
// window's back buffer (CClientDC), which stays on screen across repaints, or
// into the window during its paint handler.
#pragma once

#include <memory>
#include <string>

#include "platform/qt/win_types.h"

class CWnd;
class QFont;
class QPainter;
class QImage;

class CFont {
 public:
  CFont();
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // height: pixels (a negative height is a character height; 0 is the default
  // height). Returns false, keeping nothing, for an empty face.
  bool CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic, bool underline,
                  bool strikeOut, int charSet, int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
                  const std::wstring& face);
  void DeleteObject();
  bool IsCreated() const { return font_ != nullptr; }
  // The face asked for and the family actually used.
  const std::wstring& FaceName() const { return face_; }
  std::wstring FamilyUsed() const;
  int PixelHeight() const;

  const QFont* Font() const { return font_.get(); }  // for the platform

 private:
  std::unique_ptr<QFont> font_;
  std::wstring face_;
};

// Width in pixels of text in this font (the default font when none).
int MeasureTextWidth(const CFont* font, const std::wstring& text);
// Registers every font file of the device's "\Windows\Fonts" folder, as the
// device does when it starts; files that are not fonts are skipped.
int RegisterDeviceFonts();

// The default pixel height of a font made with height 0.
constexpr int kDefaultFontHeight = 13;

// Registers a font file of the device ("\Windows\Fonts\Hebrew.ttf"); returns
// the number of faces added (0 when the file is missing or not a font).
int AddFontResource(const std::wstring& devicePath);
// True when a font file registered a face of this name.
bool IsFontFaceRegistered(const std::wstring& face);

struct TEXTMETRIC {
  int tmHeight = 0, tmAscent = 0, tmDescent = 0, tmAveCharWidth = 0, tmExternalLeading = 0;
};

class CDC {
 public:
  virtual ~CDC();
  void FillSolidRect(const CRect& rect, COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  COLORREF SetTextColor(COLORREF color);
  int SetBkMode(int mode);
  // Returns the font selected before (nullptr for the default font).
  const CFont* SelectObject(const CFont* font);
  CSize GetTextExtent(const std::wstring& text) const;
  bool GetTextMetrics(TEXTMETRIC* metrics) const;
  // Text with its top-left corner at (x, y); with OPAQUE the text's box is
  // filled with the background colour first.
  void TextOut(int x, int y, const std::wstring& text);
  // TextOut with options: ETO_OPAQUE fills rect with the background colour
  // first, ETO_CLIPPED draws only inside rect (either needs rect).
  void ExtTextOut(int x, int y, unsigned options, const CRect* rect, const std::wstring& text);
  int GetDeviceCaps(int index) const;

 protected:
  CDC() = default;
  void Begin(QPainter* painter);
  QPainter* painter_ = nullptr;

 private:
  const CFont* font_ = nullptr;
  COLORREF bk_ = RGB(255, 255, 255);
  COLORREF text_ = RGB(0, 0, 0);
  int bkMode_ = OPAQUE;
};

// Draws into the window's back buffer; the window shows it when this ends.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
  bool IsValid() const { return painter_ != nullptr; }

 private:
  CWnd* wnd_;
  std::unique_ptr<QPainter> own_;
};

// The device context a paint handler receives (platform use).
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(QPainter* painter) { Begin(painter); }
};
