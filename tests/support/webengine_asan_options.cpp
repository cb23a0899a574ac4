// Qt WebEngine's own library (libQt6WebEngineCore) frees one of its objects
// with another size than it was made with as a page is torn down
// (WebContentsAdapter's destructor). AddressSanitizer's check of that size is
// off in the test programs that load a page; its other checks stay on. Only
// AddressSanitizer reads this, before the environment's ASAN_OPTIONS.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
