#include "reader/shell/font_edit_view.h"

#include "platform/codepage.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/lang/script_kind.h"

CFontEditView::CFontEditView() = default;
CFontEditView::~CFontEditView() = default;

int CFontEditView::ApplyTextFont(CWnd* window, bool force) {
  int kind = ScriptKind();
  if (kind != m_kind) m_fontDirty = true;
  if (!force && !m_fontDirty) return kind;
  m_kind = kind;
  m_fontDirty = false;

  std::wstring face = L"Arial";
  int height = m_fontSize;
  switch (kind) {
    case 3:
      face = m_greekFace;
      AddFontResource(L"\\Windows\\Fonts\\" + face + L".ttf");
      AddFontResource(L"\\Windows\\Fonts\\" + face + L".fnt");
      height = readerState.GreekFontSize;
      break;
    case 4:
      face = L"Hebrew";
      height = readerState.GreekFontSize;
      break;
    case 2:
      height = readerState.GreekFontSize;
      break;
    default:
      break;
  }
  // A font that cannot be made leaves the previous one in place.
  CFont fresh;
  if (!fresh.CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, face)) {
    return kind;
  }
  m_textFont.DeleteObject();
  m_textFont.CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, face);
  m_faceName = face;
  if (window) window->SetFont(&m_textFont, true);
  return kind;
}

void CFontEditView::SetGreekFont(int type, int size, const std::wstring& face) {
  m_greekSize = size;
  readerState.GreekFontSize = size;
  readerState.GreekCe20 = 0;
  readerState.GreekFontType = type;
  switch (type) {
    case 0: m_greekFace = L"Greek"; break;
    case 1: m_greekFace = L"Graeca"; break;
    case 2: m_greekFace = L"Mounce"; break;
    case 4: m_greekFace = face; break;
    default:
      m_greekFace = L"Greek";
      readerState.GreekCe20 = 1;
      break;
  }
  CopyTextMax(readerState.GreekFontName, WideToCp1252(m_greekFace).c_str(), sizeof readerState.GreekFontName - 1);
  m_fontDirty = true;
}

void CFontEditView::SetTextFontSize(int pixels) {
  m_fontSize = pixels;
  readerState.FontSize = pixels;
}
