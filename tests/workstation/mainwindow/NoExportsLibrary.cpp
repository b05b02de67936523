// A library by the receiver library's name that lacks its exports.
extern "C" __attribute__((visibility("default"))) int gpsfeed_other_export() { return 0; }
