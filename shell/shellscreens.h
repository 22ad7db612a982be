#pragma once
namespace pos {
// The shell's hand-overs and screens: the login after the start-up, the
// sign-off before a restart for a new database path, and the screens the
// shell provides by name ("frmAccessToForms", "frmPassLogin", "frmAbout",
// "frmBrisquelTutorial").
void registerShellScreens();
}
