#include "reader/nav/verse_grid_pg.h"

#include "reader/app/reader_state.h"

GridPaging gridPaging;

void ResetGridPaging() { gridPaging = GridPaging(); }

namespace {
const DlgTemplate kVerseGridTemplate{7827, L"Verse+", 160, 151, L"Tahoma", 8, {}};
}

CNavigatorVerseChooser05::CNavigatorVerseChooser05()
    : CNavigatorPg(&kVerseGridTemplate),
      ChosenChapter(readerState.ShownChapter),
      ChosenVerse(readerState.ShownVerse),
      ChosenBook(readerState.ShownBook) {}

CNavigatorVerseChooser05::~CNavigatorVerseChooser05() = default;

bool CNavigatorVerseChooser05::OnInitDialog() { return CNavigatorPg::OnInitDialog(); }
void CNavigatorVerseChooser05::DoDataExchange(CDataExchange* pDX) { CNavigatorPg::DoDataExchange(pDX); }
bool CNavigatorVerseChooser05::OnKillActive() { return CNavigatorPg::OnKillActive(); }
void CNavigatorVerseChooser05::OnOK() { CNavigatorPg::OnOK(); }
bool CNavigatorVerseChooser05::OnCommand(unsigned id, unsigned code) { return CNavigatorPg::OnCommand(id, code); }
void CNavigatorVerseChooser05::OnPaint(CDC& dc) {}
void CNavigatorVerseChooser05::OnLButtonDown(CPoint point) {}
