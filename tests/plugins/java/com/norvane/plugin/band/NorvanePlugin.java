package com.norvane.plugin.band;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * The band plug-in of the tests: the methods the Android bridge calls, over a small band state
 * machine driven by update() and the scripted state of BandScript. Every call is recorded.
 */
public class NorvanePlugin {
    static final int PRE_INIT = 0, INIT = 1, SCANNING = 3, PRE_CONNECT = 4, CONNECTING = 5,
            CONFIRMING_PASSWORD = 6, WAITING_COMMAND = 7, PROCESSING_COMMAND = 8;
    static final int DEVICE_NOT_FOUND = 8;

    private int state = INIT;
    private int error = 0;
    private String address = "";
    private String connectTo = "";
    private String originList = "[]";
    private String sleepList = "[]";
    private boolean locked = false;
    private boolean detectingHeart = false;

    public NorvanePlugin(Activity activity) {
        if (activity == null)
            throw new IllegalArgumentException("no activity");
        ++BandScript.plugins;
    }

    private void call(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0)
                line.append(',');
            line.append(args[i]);
        }
        BandScript.calls.add(line.append(')').toString());
        if (BandScript.throwing.contains(method))
            throw new IllegalStateException(method + " failed in the band plug-in");
    }

    private String text(String method, String fallback) {
        if (BandScript.nullTexts.contains(method))
            return null;
        return BandScript.texts.getOrDefault(method, fallback);
    }

    private int number(String method, int fallback) { return BandScript.numbers.getOrDefault(method, fallback); }

    private boolean connected() { return state == WAITING_COMMAND || state == PROCESSING_COMMAND; }

    // A command is accepted only when the band is connected and idle; it then runs until the
    // next update.
    private boolean command() {
        if (state != WAITING_COMMAND)
            return false;
        error = 0;
        state = PROCESSING_COMMAND;
        return true;
    }

    public void onDestroy() { call("onDestroy"); state = PRE_INIT; }

    public void update() {
        if (BandScript.throwing.contains("update"))
            throw new IllegalStateException("update failed in the band plug-in");
        switch (state) {
        case INIT:
        case SCANNING:
            state = PRE_CONNECT;
            break;
        case CONNECTING:
            if (BandScript.knownAddresses.contains(connectTo)) {
                state = CONFIRMING_PASSWORD;
            } else {
                error = DEVICE_NOT_FOUND;
                state = PRE_CONNECT;
            }
            break;
        case CONFIRMING_PASSWORD:
            address = connectTo;
            state = WAITING_COMMAND;
            break;
        case PROCESSING_COMMAND:
            if (!detectingHeart)
                state = WAITING_COMMAND;
            break;
        default:
            break;
        }
    }

    public int getState() { call("getState"); return number("getState", state); }
    public int getError() { call("getError"); return number("getError", error); }
    public float getProgress() { call("getProgress"); return BandScript.progress; }
    public boolean scanDevices() {
        call("scanDevices");
        if (state != PRE_CONNECT)
            return false;
        state = SCANNING;
        return true;
    }
    public String[] getDevices() {
        call("getDevices");
        return BandScript.devicesNull ? null : BandScript.devices;
    }
    public void connect(String macAddr) {
        call("connect", macAddr);
        error = 0;
        connectTo = macAddr;
        state = CONNECTING;
    }
    public boolean disconnect() {
        call("disconnect");
        address = "";
        state = PRE_CONNECT;
        return true;
    }
    public boolean readOriginDataAll() { call("readOriginDataAll"); return command(); }
    public boolean readOriginDataSingleDay(int day, int position) {
        call("readOriginDataSingleDay", day, position);
        if (!command())
            return false;
        // Positions count slots from 1.
        List<String> records = new ArrayList<>();
        Map<Integer, String> slots = BandScript.origin.get(day);
        if (slots != null)
            for (Map.Entry<Integer, String> slot : slots.entrySet())
                if (slot.getKey() + 1 >= position)
                    records.add(slot.getValue());
        originList = "[" + String.join(",", records) + "]";
        return true;
    }
    public String getOriginDataList() { call("getOriginDataList"); return text("getOriginDataList", originList); }
    public boolean readSleepDataAll() { call("readSleepDataAll"); return command(); }
    public boolean readSleepDataSingleDay(int day) {
        call("readSleepDataSingleDay", day);
        if (!command())
            return false;
        sleepList = BandScript.sleep.getOrDefault(day, "[]");
        return true;
    }
    public String getSleepDataList() { call("getSleepDataList"); return text("getSleepDataList", sleepList); }
    public boolean readStep() { call("readStep"); return command(); }
    public int getStep() { call("getStep"); return number("getStep", 0); }
    public boolean startDetectHeart() {
        call("startDetectHeart");
        if (!command())
            return false;
        detectingHeart = true;
        return true;
    }
    public boolean stopDetectHeart() {
        call("stopDetectHeart");
        detectingHeart = false;
        if (state == PROCESSING_COMMAND)
            state = WAITING_COMMAND;
        return true;
    }
    public String getHeartDataList() {
        call("getHeartDataList");
        String batch = BandScript.heartBatches.isEmpty() ? "[]" : BandScript.heartBatches.remove(0);
        return text("getHeartDataList", batch);
    }
    public boolean startDetectBP() { call("startDetectBP"); return command(); }
    public boolean stopDetectBP() { call("stopDetectBP"); return true; }
    public String getBPDataList() {
        call("getBPDataList");
        String batch = BandScript.bpBatches.isEmpty() ? "[]" : BandScript.bpBatches.remove(0);
        return text("getBPDataList", batch);
    }
    public boolean readBatteryLevel() { call("readBatteryLevel"); return command(); }
    public int getBatteryLevel() { call("getBatteryLevel"); return number("getBatteryLevel", 3); }
    public String getMacAddr() { call("getMacAddr"); return text("getMacAddr", address); }
    public boolean writePersonInfo(boolean isMan, int height, int weight, int age, int stepAim) {
        call("writePersonInfo", isMan, height, weight, age, stepAim);
        return command();
    }
    public boolean writeLanguage(int language) { call("writeLanguage", language); return command(); }
    public boolean readCustomSettingData() { call("readCustomSettingData"); return command(); }
    public String getCustomSettingData() {
        call("getCustomSettingData");
        return text("getCustomSettingData", "{\"status\":\"READ_SUCCESS\",\"is24Hour\":true,"
                + "\"metricSystem\":\"SUPPORT_OPEN\",\"autoHeartDetect\":\"SUPPORT_OPEN\","
                + "\"autoBpDetect\":\"SUPPORT_CLOSE\",\"sportOverRemain\":\"SUPPORT_CLOSE\","
                + "\"voiceBpHeart\":\"UNSUPPORT\",\"findPhoneUi\":\"SUPPORT_OPEN\",\"secondsWatch\":\"SUPPORT_CLOSE\","
                + "\"lowSpo2hRemain\":\"UNSUPPORT\",\"skin\":\"SUPPORT_OPEN\",\"autoIncall\":\"UNSUPPORT\",\"skinLevel\":2}");
    }
    public boolean writeCustomSetting(String json) { call("writeCustomSetting", json); return command(); }
    public boolean readSettingSocialMsg() { call("readSettingSocialMsg"); return command(); }
    public String getSettingSocialMsg() {
        call("getSettingSocialMsg");
        return text("getSettingSocialMsg", "{\"phone\":\"SUPPORT_OPEN\",\"msg\":\"SUPPORT_CLOSE\",\"line\":\"SUPPORT_OPEN\"}");
    }
    public boolean writeSettingSocialMsg(String json) { call("writeSettingSocialMsg", json); return command(); }
    public boolean writeSocialMsgContent(int socialMsg, String contact, String phone, String content) {
        call("writeSocialMsgContent", socialMsg, contact, phone, content);
        return command();
    }
    public boolean readNightTurnWristData() { call("readNightTurnWristData"); return command(); }
    public String getNightTurnWristData() {
        call("getNightTurnWristData");
        return text("getNightTurnWristData", "{\"OprateStauts\":\"SUCCESS\",\"isSupportCustomSettingTime\":true,"
                + "\"nightTureWirsteStatusOpen\":true,"
                + "\"startTime\":{\"year\":0,\"day\":0,\"month\":0,\"hour\":22,\"minute\":0,\"second\":0,\"weekDay\":0},"
                + "\"endTime\":{\"year\":0,\"day\":0,\"month\":0,\"hour\":7,\"minute\":30,\"second\":0,\"weekDay\":0},"
                + "\"level\":5,\"defaultLevel\":5}");
    }
    public boolean writeNightTurnWristSetting(String json) { call("writeNightTurnWristSetting", json); return command(); }
    public boolean readScreenStyle() { call("readScreenStyle"); return command(); }
    public int getScreenStyle() { call("getScreenStyle"); return number("getScreenStyle", 0); }
    public boolean writeScreenStyle(int style) { call("writeScreenStyle", style); return command(); }
    public boolean clearDeviceData() { call("clearDeviceData"); return command(); }
    public boolean checkAndUpdateFirm() { call("checkAndUpdateFirm"); return connected(); }
    public int getCheckAndUpdateFirmState() { call("getCheckAndUpdateFirmState"); return number("getCheckAndUpdateFirmState", 0); }

    public boolean isEnabledNotificationListener() { call("isEnabledNotificationListener"); return true; }
    public void startNotificationCheckService() { call("startNotificationCheckService"); }
    public void showNotificationListenerServiceSettings() { call("showNotificationListenerServiceSettings"); }
    public void setNotificationText(String text, String channelTitle, String channelDesc) {
        call("setNotificationText", text, channelTitle, channelDesc);
    }
    public boolean setLock(boolean tf) { call("setLock", tf); locked = tf; return true; }
    public boolean isLocked() { call("isLocked"); return locked; }
    public void setDebugLog(boolean tf) { call("setDebugLog", tf); }
}
