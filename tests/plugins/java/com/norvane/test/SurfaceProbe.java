package com.norvane.test;

import android.app.Activity;
import java.lang.ref.WeakReference;

/** Methods of every argument and result kind, for the tests of the JNI plug-in surface. */
public class SurfaceProbe {
    private final Activity activity;
    private static WeakReference<Object> watched = new WeakReference<>(null);
    private String lastText = "";

    public SurfaceProbe(Activity activity) {
        this.activity = activity;
    }

    public int addInts(int a, int b) { return a + b; }
    public boolean not(boolean b) { return !b; }
    public float half(float f) { return f / 2; }
    public String echo(String s) { lastText = s; return s; }
    public String lastText() { return lastText; }
    public int length(String s) { return s.length(); }
    public int codePoints(String s) { return s.codePointCount(0, s.length()); }
    public String nullText() { return null; }
    public String loneSurrogate() { return "a\uD800b"; }
    public void watchSelf() { watched = new WeakReference<>(this); }
    public String[] nullArray() { return null; }
    public String[] emptyArray() { return new String[0]; }
    public String[] withNullElement() { return new String[] { "a", null, "c" }; }
    public String[] reversed(String[] items) {
        String[] out = new String[items.length];
        for (int i = 0; i < items.length; ++i)
            out[i] = items[items.length - 1 - i];
        return out;
    }
    public String join(String[] items, String separator) { return String.join(separator, items); }
    public String mixed(int i, boolean b, float f, String s, String[] a) {
        return i + "|" + b + "|" + f + "|" + s + "|" + String.join(",", a);
    }
    public void doNothing() { }
    public int fails() { throw new IllegalStateException("scripted failure"); }
    public String failsText() { throw new UnsupportedOperationException("no text"); }
    public void failsVoid() { throw new RuntimeException("void failure"); }
    public boolean hasActivity() { return activity != null; }
    public String activityClass() { return activity.getClass().getName(); }
    public String threadName() { return Thread.currentThread().getName(); }
    public boolean isDaemonThread() { return Thread.currentThread().isDaemon(); }
    public int threadId() { return (int) Thread.currentThread().getId(); }
    // Whether the virtual machine still counts the thread as running: a native thread that ends
    // without detaching stays attached (Android's runtime aborts when such a thread exits).
    public boolean threadAttached(int id) {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if ((int) t.getId() == id)
                return t.isAlive();
        return false;
    }

    // A fresh object handed out (or taken in) and watched: once native code has released its
    // reference, a collection clears the watch.
    public String freshText() {
        String s = new String("fresh-" + System.nanoTime());
        watched = new WeakReference<>(s);
        return s;
    }
    public String[] freshArray() {
        String[] a = new String[] { new String("x" + System.nanoTime()), "y" };
        watched = new WeakReference<>(a);
        return a;
    }
    public int watchArgument(String s) {
        watched = new WeakReference<>(s);
        return s.length();
    }
    public int watchArrayArgument(String[] a) {
        watched = new WeakReference<>(a);
        return a.length;
    }
    public static void watch(Object o) { watched = new WeakReference<>(o); }
    public boolean watchedCollected() {
        for (int i = 0; i < 10 && watched.get() != null; ++i) {
            System.gc();
            try { Thread.sleep(10); } catch (InterruptedException e) { }
        }
        return watched.get() == null;
    }
}
