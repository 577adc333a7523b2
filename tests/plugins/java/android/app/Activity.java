package android.app;

/** Stands in for the Android activity that plug-ins take in their constructor. */
public class Activity {
    public boolean movedToBack = false;

    public boolean moveTaskToBack(boolean nonRoot) {
        movedToBack = nonRoot;
        return true;
    }
}
