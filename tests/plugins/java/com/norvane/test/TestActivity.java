package com.norvane.test;

/** The application's activity in the tests: a subclass, as on a phone. */
public class TestActivity extends android.app.Activity {
}
