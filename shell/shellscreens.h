#pragma once
namespace pos {
// The shell's hand-overs and screens: the login after the start-up, the
// sign-off before a restart for a new database path, the access check's
// supervisor override, and the screens the shell provides by name
// (screencontracts.h): the login, the security editor, the about box, the
// tutorial, the report viewer and the on-screen keyboards.
void registerShellScreens();
}
