#pragma once

// Creates Kalveo's windows in their fixed order behind the splash. False when
// the program must end at once (no Setup.ini, no database server); otherwise
// the splash waits for a login over the disabled main window.
bool startKalveo();

// Deletes the windows again (tests start the program more than once).
void destroyKalveoWindows();
