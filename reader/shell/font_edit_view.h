// CFontEditView: the view base that owns the text font and chooses face and
// height by the script of the open text (plain, Greek through the internal
// mapping, Greek in a Greek font, Hebrew), and keeps the Greek font choice.
#pragma once

#include <string>

#include "platform/qt/gdi.h"
#include "platform/qt/wnd.h"

// Registers the face's font files from the device's fonts folder:
// "\Windows\Fonts\<face>.ttf", then ".otf" (OpenType), then ".fnt". Files the
// desktop cannot use as fonts (a Windows bitmap ".fnt", a damaged file) are
// skipped; note (when given) then names the skipped file. Returns the number
// of faces registered.
int GreekFontRegister(const std::wstring& face, std::wstring* note = nullptr);

class CFontEditView : public CWnd {
 public:
  CFontEditView();
  ~CFontEditView() override;

  // Chooses the font for the open text's script kind; re-creates it when the
  // kind changed, the font is marked for renewal, or force is set; gives it
  // to window (when not null) with a redraw. Returns the kind.
  int ApplyTextFont(CWnd* window, bool force);
  // type 0 "Greek", 1 "Graeca", 2 "Mounce", 3 internal mapping, 4 the face.
  void SetGreekFont(int type, int size, const std::wstring& face);
  void SetTextFontSize(int pixels);
  void MarkFontDirty() { m_fontDirty = true; }

  int ScriptKindApplied() const { return m_kind; }
  const CFont& TextFont() const { return m_textFont; }
  const std::wstring& GreekFace() const { return m_greekFace; }

 protected:
  int m_kind = 0;
  bool m_fontDirty = true;
  int m_fontSize = 14;
  int m_greekSize = 14;
  CFont m_textFont;
  std::wstring m_faceName = L"system";
  std::wstring m_greekFace = L"Mounce";
};
