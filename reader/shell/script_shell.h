// The script interpreter's host in the reader: window commands go to the main
// frame, programs start through the platform, the sequencer's timer is timer
// 2 of the frame, and the script-built menus live on a bar of their own above
// the command bar. That bar starts with one menu, "&Help" (Help and About),
// and shows once the script has added to it.
//
// The frame also answers the script's own commands here: 7813 refreshes the
// view, 2029 goes to the target just set, 2149 opens the verse chooser, 2137
// the Bible chooser when no Bible is open, 2800 shows debug information,
// 5000-5019 run their stored lines, 2866 opens the daily reading.
#pragma once

#include <memory>

#include "platform/qt/frame.h"
#include "reader/script/script_host.h"

class CMainFrame;

class CFrameScriptHost : public ScriptHost {
 public:
  explicit CFrameScriptHost(CMainFrame* frame);
  ~CFrameScriptHost() override;

  void PostCommand(unsigned id) override;
  void SendCommand(unsigned id) override;
  void PostPaint() override;
  void Quit(int exitCode) override;
  bool StartProgram(const std::string& program, const std::string& arguments, int* error) override;
  void SetSequencerTimer(unsigned ms) override;
  void KillSequencerTimer() override;
  bool ModalWindowShown() const override;
  void BibleOpened(bool ok) override;
  void ScriptSettingsRead() override;
  ScriptMenuBar* MenuBar() override;

  // The frame's commands of the script; false for any other id.
  bool OnCommand(unsigned id);
  // Timer 2: one step of the sequencer.
  void OnSequencerTimer();
  // The bar of the script's menus (made on first use).
  CCeCommandBar& ScriptBar();

 private:
  class BarAdapter;
  CMainFrame* m_frame;
  CCeCommandBar m_bar;
  std::unique_ptr<BarAdapter> m_adapter;
};
