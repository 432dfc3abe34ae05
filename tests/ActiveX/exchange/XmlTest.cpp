#include "ActiveX/exchange/untXml.h"
#include "tests/support/Sandbox.h"

using testing::StartsWith;

TEST(Xml, WritesEscapedTextInTheDeclaredEncoding) {
    TXmlElement envelope("soap:Envelope");
    TXmlElement& item = envelope.Attribute("xmlns:soap", "urn:a&\"b\"").Add("Item");
    envelope.Add("Empty");
    item.Add("Name", "Я <Body> &amp; 5%s\r\n\x1D");

    const auto expected = [](std::string encoding, std::string letter) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n" +
               "<soap:Envelope xmlns:soap=\"urn:a&amp;&quot;b&quot;\"><Item><Name>" + letter +
               " &lt;Body&gt; &amp;amp; 5%s&#13;&#10; </Name></Item><Empty></Empty></soap:Envelope>";
    };
    EXPECT_EQ(envelope.Document(), expected("utf-8", "\xD0\xAF"));
    EXPECT_EQ(envelope.Document(TXmlEncoding::Windows1251), expected("windows-1251", "\xDF"));
}

TEST(Xml, ReadsChildrenByLocalNameAndWhatIsMissingAsEmpty) {
    const TXmlNode body = ParseXml(
        "<s:Envelope xmlns:s='urn:s'>\r\n <?Body x?><!-- Body --><s:Body xmlns='urn:d'><Deep><Code>9</Code></Deep>"
        "<Code>0</Code><Code>1</Code><Message>a &lt; <![CDATA[<b>]]></Message><Blank/></s:Body></s:Envelope>")
        ["Envelope"]["Body"];
    EXPECT_EQ(body["Code"].Text(), "0");
    EXPECT_EQ(body["Message"].Text(), "a < <b>");
    EXPECT_TRUE(body["Blank"]);
    EXPECT_EQ(body["Blank"].Text(), "");
    EXPECT_FALSE(body["code"]);
    EXPECT_EQ(body["Fault"]["faultstring"].Text(), "");

    for (const char* bytes : {"<a>\xD0\xAF</a>", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a>\xD0\xAF</a>",
                              "<?xml version='1.0' encoding='windows-1251'?><a>\xDF</a>"}) {
        EXPECT_EQ(ParseXml(bytes)["a"].Text(), "Я") << bytes;
    }
}

TEST(Xml, RefusesBrokenDocumentsAndEveryDtd) {
    for (const char* bytes :
         {"", "Bad Gateway", "<a><b>1</b>", "<a>&b;</a>", "<!DOCTYPE a [<!ENTITY b 'c'>]><a>&b;</a>",
          "<!DOCTYPE a [<!ENTITY b SYSTEM 'file:///C:/windows/win.ini'>]><a>&b;</a>"}) {
        EXPECT_THAT([&] { ParseXml(bytes); }, Raises(StartsWith("Ошибка разбора XML."))) << bytes;
    }
}
