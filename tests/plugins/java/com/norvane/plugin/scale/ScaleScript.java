package com.norvane.plugin.scale;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;

/** The scripted state behind the test scale plug-in, set by the tests through the plug-in surface. */
public class ScaleScript {
    static final List<String> calls = new ArrayList<>();
    static String[] names = new String[0];
    static String[] addresses = new String[0];
    static String result = null;
    static String throwing = "";

    public ScaleScript(Activity activity) { }

    public void reset() {
        calls.clear();
        names = new String[0];
        addresses = new String[0];
        result = null;
        throwing = "";
    }
    public void setDevices(String[] deviceNames, String[] deviceAddresses) {
        names = deviceNames;
        addresses = deviceAddresses;
    }
    public void setResult(String json) { result = json; }
    public void setThrowing(String method) { throwing = method; }
    public String[] calls() { return calls.toArray(new String[0]); }
    public void clearCalls() { calls.clear(); }
}
