package com.tovarine.engine;

/**
 * The engine's entry points, called by the host's renderer: the surface, frames, touches in
 * pixels (from the top left), the back key and the app's background and foreground. Everything
 * but nativeConfigure comes from the GL thread, the thread that first created the surface.
 */
public final class GameSurface {
    private GameSurface() {}

    public static native void nativeConfigure(String resourceRoot, String writableDir, String languageCode);
    public static native void nativeSurfaceCreated(int width, int height);
    public static native boolean nativeStepFrame(long frameTimeNanos);
    public static native void nativeTouchDown(int id, float x, float y);
    public static native void nativeTouchUp(int id, float x, float y);
    public static native void nativeTouchMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeBackPressed();
    public static native void nativeEnterBackground();
    public static native void nativeEnterForeground();
    /** Writes the screen as it stands as a PNG file (for desktop runs); false if nothing was written. */
    public static native boolean nativeWritePicture(String path);
    /**
     * The centre, {x, y} in pixels from the top left, of the one visible, touchable node of the
     * running scene with the label text given (or, for "#TAG", the tag), for desktop runs'
     * scripts. With an index from 1, the index-th of the nodes that match, in the order of the
     * scene graph, when several do. Throws IllegalArgumentException, naming the text, when none
     * matches, several match and no index is given (0), or fewer than the index match.
     */
    public static native float[] nativeFindNode(String query, int index);
}
