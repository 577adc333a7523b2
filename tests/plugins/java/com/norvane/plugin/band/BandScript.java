package com.norvane.plugin.band;

import android.app.Activity;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;

/**
 * The scripted state behind the test band plug-in, set by the tests through the plug-in surface.
 * Records are JSON texts, as the plug-in hands them out.
 */
public class BandScript {
    static String[] devices = new String[0];
    static boolean devicesNull = false;
    static final Set<String> knownAddresses = new HashSet<>();
    // Day offset -> slot (from 0) -> one OriginData record as JSON.
    static final Map<Integer, TreeMap<Integer, String>> origin = new HashMap<>();
    static final Map<Integer, String> sleep = new HashMap<>();
    static final List<String> heartBatches = new ArrayList<>();
    static final List<String> bpBatches = new ArrayList<>();
    static final Map<String, String> texts = new HashMap<>();
    static final Set<String> nullTexts = new HashSet<>();
    static final Set<String> throwing = new HashSet<>();
    static final List<String> calls = new ArrayList<>();
    static final Map<String, Integer> numbers = new HashMap<>();
    static float progress = 0;
    static int plugins = 0;

    public BandScript(Activity activity) { }

    public void reset() {
        devices = new String[0];
        devicesNull = false;
        knownAddresses.clear();
        origin.clear();
        sleep.clear();
        heartBatches.clear();
        bpBatches.clear();
        texts.clear();
        nullTexts.clear();
        throwing.clear();
        calls.clear();
        numbers.clear();
        progress = 0;
        plugins = 0;
    }

    public void setDevices(String[] list) { devices = list; devicesNull = false; }
    public void setDevicesNull() { devicesNull = true; }
    public void addKnownAddress(String address) { knownAddresses.add(address); }
    public void addOriginRecord(int day, int slot, String json) {
        origin.computeIfAbsent(day, d -> new TreeMap<>()).put(slot, json);
    }
    public void setSleep(int day, String jsonArray) { sleep.put(day, jsonArray); }
    public void addHeartBatch(String jsonArray) { heartBatches.add(jsonArray); }
    public void addBpBatch(String jsonArray) { bpBatches.add(jsonArray); }
    /** The text a getter returns, instead of what the band state gives. */
    public void setText(String method, String text) { texts.put(method, text); nullTexts.remove(method); }
    public void setNullText(String method) { nullTexts.add(method); }
    public void setNumber(String method, int value) { numbers.put(method, value); }
    public void setProgress(float value) { progress = value; }
    public void setThrowing(String method) { throwing.add(method); }
    public String[] calls() { return calls.toArray(new String[0]); }
    public void clearCalls() { calls.clear(); }
    public int plugins() { return plugins; }
}
