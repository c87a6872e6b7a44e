// CMainFrame, the program's one top-level window (the device screen): the
// location bar at the top, the text view, the command bar with menu 128 and
// toolbar 128 at the bottom, and the list of installed Bibles. It sets the
// title, opens the information sheet and starts the help viewer.
// CLocationBar shows "display name - location" on one button that opens the
// verse chooser (or the Bible chooser while no Bible is open). Go to
// Reference (Ctrl+L) puts an edit holding the location in the button's
// place: Return goes to the typed reference, Escape gives the button back.
#pragma once

#include <memory>
#include <string>

#include "platform/qt/frame.h"
#include "reader/db/bible_list.h"
#include "reader/shell/reader_view.h"
#include "reader/shell/script_shell.h"

class CLocationBar : public CDialogBar {
 public:
  // A null text leaves the stored one as it is.
  void SetTexts(const std::wstring* displayName, const std::wstring* location);
  bool OnCommand(unsigned id, unsigned code) override;
  bool OnUpdateCommand(CCmdUI* ui) override;

  // The edit in the button's place, holding the location, all selected; a
  // bar hidden by the preferences shows while the reference is typed.
  void BeginEdit();
  // The button again, the keys back to the view (unless they went elsewhere).
  void EndEdit(bool keysToView = true);
  bool Editing() const { return m_editing; }
  // The preference "Display LocationBar"; the bar shows while editing anyway.
  void SetShownByPreference(bool show);

  std::wstring m_displayName;
  std::wstring m_location;

 private:
  void GoToTyped();
  void ShowBar(bool show);

  bool m_editing = false;
  bool m_shownByPreference = true;
  bool m_going = false;  // a typed reference is being gone to (a box may open)
};

class CMainFrame : public CFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  bool LoadFrame(const std::wstring& title) override;
  int OnCreate() override;
  int OnIdleHook(long count) override;
  bool OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) override;
  bool OnCommand(unsigned id, unsigned code) override;
  bool OnHelp() override;
  void OnSetFocus() override;
  void OnTimer(unsigned id) override;

  DatabaseEntry* GetBible(int index);
  void RefreshBibleList();
  void SetLocationText(const std::wstring& text);
  void SetTitleShowsVerse(bool on);
  void ShowLocationBar(bool show);
  void UpdateTitle();

  CReaderView& View() { return m_view; }
  CLocationBar& LocationBar() { return m_locationBar; }
  CCeCommandBar& CommandBar() { return m_commandBar; }
  DatabaseList& Bibles() { return m_bibles; }
  const std::wstring& LocationText() const { return m_locationText; }
  bool TitleShowsVerse() const { return m_titleShowsVerse; }
  bool FirstIdleDone() const { return m_firstIdleDone; }
  CFrameScriptHost& ScriptHost() { return *m_scriptHost; }

 private:
  CReaderView m_view;
  CCeCommandBar m_commandBar;
  CLocationBar m_locationBar;
  DatabaseList m_bibles;
  std::wstring m_locationText;
  bool m_titleShowsVerse = false;
  bool m_firstIdleDone = false;
  std::unique_ptr<CFrameScriptHost> m_scriptHost;
};
