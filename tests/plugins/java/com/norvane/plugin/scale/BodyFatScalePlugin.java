package com.norvane.plugin.scale;

import android.app.Activity;

/**
 * The scale plug-in of the tests: a scan finds the scripted devices (state -1); after connect the
 * measurement runs through 14 and 15 to 16, one step per poll of the state.
 */
public class BodyFatScalePlugin {
    private int state = -999;
    private boolean measuring = false;

    public BodyFatScalePlugin(Activity activity) { }

    private void call(String line) {
        ScaleScript.calls.add(line);
        if (line.startsWith(ScaleScript.throwing + "(") && !ScaleScript.throwing.isEmpty())
            throw new IllegalStateException(line + " failed in the scale plug-in");
    }

    public void initBodyFatScale() { call("initBodyFatScale()"); }
    public void initUnit() { call("initUnit()"); }
    public void syncUnit() { call("syncUnit()"); }
    public void initUser() { call("initUser()"); }
    public void bindService() { call("bindService()"); }
    public void disconnectBle() { call("disconnectBle()"); measuring = false; }
    public void startScan() { call("startScan()"); state = -1; }
    public void stopScan() { call("stopScan()"); }
    public String getDeviceName(int index) {
        call("getDeviceName(" + index + ")");
        return ScaleScript.names[index];
    }
    public String getDeviceAddress(int index) {
        call("getDeviceAddress(" + index + ")");
        return ScaleScript.addresses[index];
    }
    public int getDeviceNumber() { call("getDeviceNumber()"); return ScaleScript.names.length; }
    public void syncUserInformation(int gender, int age, int height) {
        call("syncUserInformation(" + gender + "," + age + "," + height + ")");
    }
    public void syncUser() { call("syncUser()"); }
    public void connect(int index) {
        call("connect(" + index + ")");
        measuring = true;
        state = 13;
    }
    public int getNativePluginsState() {
        if (measuring && state >= 13 && state < 16)
            ++state;
        return state;
    }
    public void setNativePluginsState(int value) {
        call("setNativePluginsState(" + value + ")");
        if (value != state)
            measuring = false;
        state = value;
    }
    public String getWeightDataSetResult() { call("getWeightDataSetResult()"); return ScaleScript.result; }
}
