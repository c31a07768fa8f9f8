package org.corezeq.host;

/** The activity's life: the engine clears run to end it. */
public final class InstanceActivityEngine {
    public static boolean run = true;

    private InstanceActivityEngine() {}
}
