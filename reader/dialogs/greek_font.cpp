/*
 * Lets the user pick the Greek face and its height and stores both in the registry settings. The
 * constructor loads the saved values into members, DoDataExchange carries them to and from the
 * controls, and OnOK brings the numbers into range and writes them back. A face typed by the user
 * is kept beside the choice, under its own key.
 */
#include "reader/dialogs/greek_font.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/registry.h"
#include "reader/res/resource_ids.h"

namespace {

constexpr int kOtherFaceMax = 30;

// The radio buttons form one group opened by WS_GROUP, and their order is the stored number: Greek
// is 0 and Other is 4. Reordering them would change what a saved choice means.
const DlgTemplate kGreekFontTemplate = {
    IDD_GREEK_FONT, L"Greek Font", 160, 165, L"Tahoma", 8,
    {
        {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER},
        {IDC_CAPTION, CtlKind::Static, L"Bible Greek Font Preferences", 7, 3, 146, 10},
        {IDC_GREEK_FONT_GREEK, CtlKind::RadioButton, L"Greek", 15, 22, 60, 10, WS_GROUP | WS_TABSTOP},
        {IDC_GREEK_FONT_GRAECA, CtlKind::RadioButton, L"Graeca", 15, 34, 60, 10},
        {IDC_GREEK_FONT_MOUNCE, CtlKind::RadioButton, L"Mounce", 15, 46, 60, 10},
        {IDC_GREEK_FONT_INTERNAL, CtlKind::RadioButton, L"Internal PocketPC", 15, 58, 80, 10},
        {IDC_GREEK_FONT_OTHER, CtlKind::RadioButton, L"Other", 15, 70, 32, 10},
        {IDC_GREEK_FONT_FACE, CtlKind::Edit, L"", 50, 69, 100, 12, WS_BORDER | WS_TABSTOP},
        {IDC_GREEK_FONT_NOTE, CtlKind::Static, L"", 15, 84, 140, 17},
        {-1, CtlKind::Static, L"Size:", 15, 105, 22, 10},
        {IDC_GREEK_FONT_SIZE, CtlKind::Edit, L"", 40, 104, 24, 12, ES_RIGHT | WS_BORDER | WS_TABSTOP},
        {-1, CtlKind::Static, L"The font Greek is recommended for the\nNA27 GNT and GRAMCORD texts.", 7, 122, 150, 20},
    }};

}  // namespace

CEditGreekDisplay::CEditGreekDisplay()
    : CCaptionedPropertyPg(&kGreekFontTemplate), m_note(L"Greek Fonts must be in the /Windows/Font folder") {
  m_choice = GreekFontChoiceSetting();
  m_height = GreekFontHeightSetting();
  m_otherFace = Cp1252ToWide(GetProfileString("Settings", "GreekFontUserDef", ""));
  // Cut to the limit that DoDataExchange enforces on the edit box, so an overlong stored name does
  // not start out failing that check.
  if (m_otherFace.size() > kOtherFaceMax) m_otherFace.resize(kOtherFaceMax);
}

void CEditGreekDisplay::DoDataExchange(CDataExchange* pDX) {
  CCaptionedPropertyPg::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_GREEK_FONT_GREEK, m_choice);
  DDX_Text(pDX, IDC_GREEK_FONT_FACE, m_otherFace);
  DDV_MaxChars(pDX, IDC_GREEK_FONT_FACE, m_otherFace, kOtherFaceMax);
  // The template leaves this label blank; its text comes from m_note through the exchange.
  DDX_Text(pDX, IDC_GREEK_FONT_NOTE, m_note);
  DDX_Text(pDX, IDC_GREEK_FONT_SIZE, m_height);
}

void CEditGreekDisplay::OnOK() {
  // A choice or height typed out of range is kept in range, as a later read
  // of the registry would clamp it.
  m_choice = std::clamp(m_choice, 0, 4);
  // A typed 4 is stored as 8 and a typed 72 as 40.
  m_height = std::clamp(m_height, 8, 40);
  // The batch object lives until the function returns, so it spans all three writes and the base
  // class's OnOK.
  ProfileBatch batch;
  WriteProfileInt("Settings", "GreekFontIdx", m_choice);
  WriteProfileInt("Settings", "GreekFontHt", m_height);
  WriteProfileString("Settings", "GreekFontUserDef", WideToCp1252(m_otherFace).c_str());
  CCaptionedPropertyPg::OnOK();
}

CEditGreek::CEditGreek() : CPropertySheetEx(0, true) { AddPage(&m_display); }
