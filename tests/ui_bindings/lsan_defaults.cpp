// Fontconfig keeps its parsed configuration for the life of the process in
// a way LeakSanitizer reports; the toolkit tests load fonts, so they carry
// the system-library suppressions themselves instead of relying on the
// environment.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\nleak:libSDL2\n";
}
