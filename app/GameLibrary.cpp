// The library's identity: a version string the host can read with dlsym.
extern "C" const char* tovarine_game_version() { return "1.0"; }
