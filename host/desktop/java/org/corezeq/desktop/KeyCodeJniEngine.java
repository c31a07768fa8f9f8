package org.corezeq.desktop;

/** Cached by the engine for the game; the engine itself calls nothing on it. */
public final class KeyCodeJniEngine {
    private KeyCodeJniEngine() {}
}
