#include "reader/nav/verse_chooser_pg.h"

#include "reader/app/reader_state.h"

namespace {
const DlgTemplate kVerseChooserTemplate{1009, L"Verse-", 160, 151, L"Tahoma", 8, {}};
}

CNavigatorVerseChooser::CNavigatorVerseChooser()
    : CNavigatorPg(&kVerseChooserTemplate),
      ChosenChapter(readerState.ShownChapter),
      ChosenVerse(readerState.ShownVerse),
      ChosenBook(readerState.ShownBook) {}

CNavigatorVerseChooser::~CNavigatorVerseChooser() = default;

bool CNavigatorVerseChooser::OnInitDialog() { return CNavigatorPg::OnInitDialog(); }
void CNavigatorVerseChooser::DoDataExchange(CDataExchange* pDX) { CNavigatorPg::DoDataExchange(pDX); }
bool CNavigatorVerseChooser::OnKillActive() { return CNavigatorPg::OnKillActive(); }
void CNavigatorVerseChooser::OnOK() { CNavigatorPg::OnOK(); }
bool CNavigatorVerseChooser::OnCommand(unsigned id, unsigned code) { return CNavigatorPg::OnCommand(id, code); }
