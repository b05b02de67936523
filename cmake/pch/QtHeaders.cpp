// The source the Qt libraries' precompiled header is built with.
