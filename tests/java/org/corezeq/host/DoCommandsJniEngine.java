package org.corezeq.host;

/** Cached by the engine for the host; it calls nothing on it. */
public final class DoCommandsJniEngine {
    private DoCommandsJniEngine() {}
}
