/*
 * Picks the text font by the open text's script kind and rebuilds it only when needed. The setters
 * store face and sizes in the view and in readerState, which the rest of the reader shares;
 * nothing changes on screen until ApplyTextFont runs and hands the rebuilt font to the window.
 */
#include "reader/shell/font_edit_view.h"

#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/device.h"
#include "reader/app/reader_state.h"
#include "reader/app/start_settings.h"
#include "reader/app/text_utils.h"
#include "reader/lang/script_kind.h"

int GreekFontRegister(const std::wstring& face, std::wstring* note) {
  if (note) note->clear();
  // A face name is a file name inside the fonts folder, never a path.
  if (face.empty() || face.find_first_of(L"\\/:") != std::wstring::npos || face == L"." || face == L"..") return 0;
  if (IsFontFaceRegistered(face)) return 1;  // registered before: once is enough
  int faces = 0;
  // All three extensions are tried even after one succeeds, so the result is a sum: one face from
  // .ttf and one from .otf give 2.
  for (const wchar_t* extension : {L".ttf", L".otf", L".fnt"}) {
    std::wstring path = L"\\Windows\\Fonts\\" + face + extension;
    int added = AddFontResource(path);
    faces += added;
    std::string host;
    std::error_code error;
    // A missing file is passed over silently; only the first file that exists but adds no face is
    // named.
    if (added == 0 && note && note->empty() && MapDevicePath(WideToCp1252(path), &host) &&
        std::filesystem::is_regular_file(host, error)) {
      *note = face + extension + L" is not a usable TrueType or OpenType font";
    }
  }
  return faces;
}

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
      GreekFontRegister(face);
      height = readerState.GreekFontSize;
      break;
    case 4:
      face = L"Hebrew";
      height = readerState.GreekFontSize;
      break;
    // Kind 2 keeps Arial and takes only the Greek height.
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
  // Made again with the same arguments as the trial font, because the window is given the member,
  // which outlives this call.
  m_textFont.CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, face);
  m_faceName = face;
  if (window) window->SetFont(&m_textFont, true);
  return kind;
}

void CFontEditView::SetGreekFont(int type, int size, const std::wstring& face) {
  m_greekSize = size;
  readerState.GreekFontSize = size;
  readerState.GreekFontType = type;
  bool internal = false;
  // For type 4 the lookup is skipped, so internal stays false and GreekCe20 becomes 0.
  m_greekFace = type == 4 ? face : Cp1252ToWide(GreekFaceOfChoice(type, "", &internal));
  readerState.GreekCe20 = internal ? 1 : 0;
  CopyTextMax(readerState.GreekFontName, WideToCp1252(m_greekFace).c_str(), sizeof readerState.GreekFontName - 1);
  m_fontDirty = true;
}

// Does not mark the font dirty: with the kind unchanged, the new size shows only after
// MarkFontDirty or a forced ApplyTextFont. Kinds 2 to 4 use GreekFontSize instead.
void CFontEditView::SetTextFontSize(int pixels) {
  m_fontSize = pixels;
  readerState.FontSize = pixels;
}
