package org.corezeq.desktop;

/**
 * The desktop activity's life. The engine clears run (DEVICE::callQuitInJava)
 * to end it; the desktop host reads it after every frame and ends its loop
 * once it is false. The host sets it back to true when a run starts.
 */
public final class InstanceActivityEngine {
    public static volatile boolean run = true;

    private InstanceActivityEngine() {}
}
