// The object each shared precompiled header is built with.
